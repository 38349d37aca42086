#pragma once

// The analysis windows that the other window folders open: the filter assistant's range picker
// (filter editors, the bet-mode dialogs) and the statistics of history. They live in ui/analysis,
// which the other window folders do not see; ui/analysis installs them in the start-up
// (AddAnalysisStartupSteps). Without them the calls open nothing and answer an empty text.

#include <QString>

#include <functional>

#include "engine/base/AppContext.h"

class QWidget;

class TAnalysisWindows : public ContextPart
{
public:
    using PickRangeFunction =
        std::function<QString(const QString& itemName, const QString& itemParam, int helpContext, QWidget* parent)>;
    using ShowStatFunction = std::function<void(int statId, QWidget* parent)>;

    TAnalysisWindows(PickRangeFunction pickRange, ShowStatFunction showHisStat);

    // "过滤助手" on the statistic of the filter kind itemName: "min~max" (or the summary of a
    // digit-feature item) when the user returns a setting, otherwise an empty text.
    static QString
    PickRange(const QString& itemName, const QString& itemParam, int helpContext, QWidget* parent = nullptr);
    // "历史统计" modally over parent, on the item statId.
    static void ShowHisStat(int statId, QWidget* parent = nullptr);

private:
    PickRangeFunction m_pickRange;
    ShowStatFunction m_showHisStat;
};
