#pragma once

// The settings of the statistics windows, section "LotStat" of "lantu.ini". Colours are kept as
// the settings have always held them: red in the low byte, then green, then blue.

#include <QString>

class TExtIniFile;

struct TStatSettings
{
    static const QString& Section();

    // Pen width of every line of a chart.
    int LineWide = 1;
    int GraphBgColor = 0xFFFFFF;
    // Colour of the first line series.
    int LineColor1 = 0x0000FF;
    // Number of issues of the default range.
    int DefaultIssues = 30;

    static TStatSettings Load(const TExtIniFile& ini);
    // False with the reason in error when the file could not be saved.
    bool Save(TExtIniFile& ini, QString* error) const;

    bool operator==(const TStatSettings&) const = default;
};
