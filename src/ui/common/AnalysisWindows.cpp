#include "ui/common/AnalysisWindows.h"

#include <utility>

TAnalysisWindows::TAnalysisWindows(PickRangeFunction pickRange, ShowStatFunction showHisStat)
    : m_pickRange(std::move(pickRange))
    , m_showHisStat(std::move(showHisStat))
{
}

QString TAnalysisWindows::PickRange(const QString& itemName, const QString& itemParam, int helpContext, QWidget* parent)
{
    const auto* windows = AppContext::current().part<TAnalysisWindows>();
    return windows && windows->m_pickRange ? windows->m_pickRange(itemName, itemParam, helpContext, parent) : QString();
}

void TAnalysisWindows::ShowHisStat(int statId, QWidget* parent)
{
    const auto* windows = AppContext::current().part<TAnalysisWindows>();
    if (windows && windows->m_showHisStat) {
        windows->m_showHisStat(statId, parent);
    }
}
