/*
 * Holds a checked and an enabled flag per match under one rule: a disabled box is never checked.
 * The methods that write a check combine it with the enabled flag, so call order matters: a
 * selection mask set before EnableByMask loses the boxes that are then disabled.
 */
#include "engine/model/CodeCheckModel.h"

#include <algorithm>

namespace {

    int maskLength(QStringView mask)
    {
        return int(std::min<qsizetype>(mask.size(), CurLotDef::MatchCount));
    }

} // namespace

TCodeCheckModel::TCodeCheckModel()
{
    m_checked.fill(true);
    m_enabled.fill(true);
}

void TCodeCheckModel::SetChecked(int i, bool checked)
{
    if (i >= 1 && i <= CurLotDef::MatchCount && IsEnabled(i)) {
        m_checked[size_t(i - 1)] = checked;
    }
}

QString TCodeCheckModel::GetSelMask() const
{
    QString mask;
    for (size_t k = 0; k < m_checked.size(); ++k) {
        mask.append(m_checked[k] && m_enabled[k] ? u'Y' : u'n');
    }
    return mask;
}

void TCodeCheckModel::SetSelMask(QStringView mask)
{
    for (int k = 0; k < maskLength(mask); ++k) {
        m_checked[size_t(k)] = mask[k] == u'Y' && m_enabled[size_t(k)];
    }
}

void TCodeCheckModel::EnableByMask(QStringView mask)
{
    for (int k = 0; k < maskLength(mask); ++k) {
        m_enabled[size_t(k)] = mask[k] == u'Y';
        // Enabling the box again later does not bring back a check lost here.
        m_checked[size_t(k)] = m_checked[size_t(k)] && m_enabled[size_t(k)];
    }
}

void TCodeCheckModel::SetAllChecked(bool state)
{
    for (size_t k = 0; k < m_checked.size(); ++k) {
        m_checked[k] = state && m_enabled[k];
    }
}

void TCodeCheckModel::ToggleAll()
{
    const auto first = std::find(m_enabled.begin(), m_enabled.end(), true);
    // With no enabled box the state is of no consequence, since SetAllChecked clears disabled
    // boxes either way.
    const bool state = first == m_enabled.end() ? true : !m_checked[size_t(first - m_enabled.begin())];
    SetAllChecked(state);
}
