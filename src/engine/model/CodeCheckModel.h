#pragma once

// The 14 match boxes of the match-mask frame: checked and enabled per match (all checked and
// enabled at first). Masks are read from the first character to the 14th or the end of the text;
// only "Y" counts as set.

#include <QString>
#include <QStringView>

#include <array>

#include "engine/model/CurLotDef.h"

class TCodeCheckModel
{
public:
    TCodeCheckModel();

    bool IsChecked(int i) const
    {
        return m_checked[size_t(i - 1)];
    }
    bool IsEnabled(int i) const
    {
        return m_enabled[size_t(i - 1)];
    }
    // The user ticks or clears an enabled box.
    void SetChecked(int i, bool checked);

    // "Y" where a box is checked and enabled.
    QString GetSelMask() const;
    // Box i is checked exactly when mask character i is "Y" and the box is enabled.
    void SetSelMask(QStringView mask);
    // Box i is enabled exactly when mask character i is "Y"; a box that is disabled is cleared.
    void EnableByMask(QStringView mask);
    // Every enabled box takes the state, every disabled box is cleared.
    void SetAllChecked(bool state);
    // "全": the opposite of the first enabled box, for all.
    void ToggleAll();

private:
    std::array<bool, CurLotDef::MatchCount> m_checked{};
    std::array<bool, CurLotDef::MatchCount> m_enabled{};
};
