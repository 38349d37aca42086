#pragma once

// The base of the filter kinds whose settings are a list of condition lines, after the optional
// tolerance lines, and the one-line form in which plan files keep settings texts.

#include <QString>
#include <QStringList>
#include <QStringView>

#include "engine/filter/Filter.h"

class TSupFilter : public TFilter
{
public:
    TSupFilter();
    ~TSupFilter() override;

    // The settings lines without the tolerance lines.
    QStringList Conditions;

    TFilterErrors Test(const TBetView& bet) const override;
    bool IsReady() const override;
    bool Prepare() override;
    // Reads the tolerance lines into the ranges and the rest into Conditions; false when no
    // condition line is left.
    bool ParseSettings() override;

    // The early-stop test of the kinds: the bet fails whatever further conditions give.
    bool IsOverTolerance(int errors) const
    {
        return errors > TolMax || (!TolEnabled && errors > 0);
    }

    // One-line form: each CR becomes ";" and an LF right after it the character 7. A ";" inside a
    // line does not survive the round trip.
    static QString EncodeSettings(QStringView s);
    static QString DecodeSettings(QStringView s);
    // The settings text a plan file's value was written from: each ";" with the character 7 behind
    // it is CR LF again, and a ";" alone stays as it is. Several kinds end their parts with ";"
    // themselves; read back as line breaks, their editors would see another text than they wrote.
    // Every reader that splits settings into lines takes ";" as a line break, so a CR alone that
    // was written as ";" still reads the same.
    static QString DecodePlanValue(QStringView s);
    // Why the settings text would not read back from the one-line form: a ";" or a CR without LF
    // right before the character 7 reads back as CR LF, and no line of the file holds an LF without
    // CR. Empty when it reads back.
    static QString OneLineProblem(QStringView s);
    // Lines at CR LF, CR or LF; a final line break makes no empty last line.
    static QStringList SplitLines(QStringView s);
};
