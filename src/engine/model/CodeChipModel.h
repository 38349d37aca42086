#pragma once

// The outcome toggles of the bet-edit dialogs: per match three labels with the fixed outcomes "3",
// "1" and "0" that are chosen or not; the edit lists the chosen outcomes in the order they were
// chosen. A label can be made unusable (LimitToBet); unusable labels ignore clicks and the
// column and reverse commands.

#include <array>

#include "engine/model/FsChipModel.h"

class TCodeChipModel : public TFsChipModel
{
public:
    TCodeChipModel();

    // Column 1, 2, 3 stands for "3", "1", "0".
    static QChar Outcome(int column);

    bool IsChosen(int i, int column) const;
    bool IsUsable(int i, int column) const;

    bool ClearMatch(int i) override;
    // "#" clears the match, "*" chooses every outcome; otherwise each usable label is chosen
    // exactly when its outcome occurs in the text, and the outcomes of unusable labels leave it.
    bool SetMatch(int i, const QString& text) override;

    // A click on a usable label: a chosen one is given up and its outcome leaves the edit, any
    // other is chosen and its outcome is appended.
    void ToggleLabel(int i, int column);
    // The labels of each of the bet's first 14 groups are usable exactly when (their outcome is in
    // the group) equals flag.
    void LimitToBet(const QString& bet, bool flag);
    // "全" of a column: the first usable label of the column decides; chosen labels are all given
    // up, otherwise all are chosen. False when the column has no usable label.
    bool SelectColumn(int column);
    // "反": every usable label toggled.
    void Reverse();

private:
    using Flags = std::array<std::array<bool, ColumnCount>, CurLotDef::MatchCount>;
    bool& chosen(int i, int column)
    {
        return m_chosen[size_t(i - 1)][size_t(column - 1)];
    }

    Flags m_chosen{};
    Flags m_usable{};
};
