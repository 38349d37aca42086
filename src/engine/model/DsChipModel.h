#pragma once

// The single-bet frame: one list per match with the items "*", "0", "1", "3" (the first selected
// at first), enabled or not by a match mask.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

#include "engine/model/CurLotDef.h"

class TDsChipModel
{
public:
    TDsChipModel();

    static const QStringList& Items();

    // -1 when the list has no selection.
    int Index(int i) const
    {
        return m_index[size_t(i - 1)];
    }
    bool IsEnabled(int i) const
    {
        return m_enabled[size_t(i - 1)];
    }
    void SetIndex(int i, int index);
    // The all-matches list: every enabled list takes its index.
    void SetAllIndex(int index);

    // The 14 lists' texts; a list without selection gives nothing.
    QString GetCode() const;
    // Each enabled list up to the text's length selects the item equal to its character, or
    // nothing when the character is no item. Always true.
    bool SetCode(QStringView text);
    // List i is enabled exactly when mask character i is "Y".
    void EnableByMask(QStringView mask);

private:
    std::array<int, CurLotDef::MatchCount> m_index{};
    std::array<bool, CurLotDef::MatchCount> m_enabled{};
};
