/*
 * Loads and saves the chart settings as integers in one ini section. Load and Save must use the
 * same key names, or a saved value would be replaced by its default at the next load.
 */
#include "analysis/StatSettings.h"

#include "engine/base/ExtIniFile.h"

const QString& TStatSettings::Section()
{
    static const QString name = QStringLiteral("LotStat");
    return name;
}

TStatSettings TStatSettings::Load(const TExtIniFile& ini)
{
    // An untouched instance supplies the fallbacks, so the defaults are written only in the
    // struct.
    const TStatSettings d;
    TStatSettings s;
    s.LineWide = ini.ReadInteger(Section(), QStringLiteral("LineWide"), d.LineWide);
    s.GraphBgColor = ini.ReadInteger(Section(), QStringLiteral("GraphBgColor"), d.GraphBgColor);
    s.LineColor1 = ini.ReadInteger(Section(), QStringLiteral("LineColor1"), d.LineColor1);
    s.DefaultIssues = ini.ReadInteger(Section(), QStringLiteral("DefaultIssues"), d.DefaultIssues);
    return s;
}

bool TStatSettings::Save(TExtIniFile& ini, QString* error) const
{
    // The chain stops at the first failed write, and the keys after it are not written.
    const bool ok = ini.WriteInteger(Section(), QStringLiteral("LineWide"), LineWide) &&
                    ini.WriteInteger(Section(), QStringLiteral("GraphBgColor"), GraphBgColor) &&
                    ini.WriteInteger(Section(), QStringLiteral("LineColor1"), LineColor1) &&
                    ini.WriteInteger(Section(), QStringLiteral("DefaultIssues"), DefaultIssues);
    if (!ok && error) {
        *error = ini.errorString();
    }
    return ok;
}
