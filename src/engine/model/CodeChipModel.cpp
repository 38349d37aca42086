/*
 * Keeps a chosen and a usable flag for each outcome of each match, in step with the edit text that
 * the base class stores. Texts enter through SetMatch and single clicks through ToggleLabel; both
 * finish in setEdit, which also renews the match's check. LimitToBet changes only which labels are
 * usable, and the column and reverse commands are built from ToggleLabel.
 */
#include "engine/model/CodeChipModel.h"

#include <QStringList>

#include "engine/model/AChipFunc.h"

namespace {

    QString withoutFirst(QString text, QChar c)
    {
        const qsizetype pos = text.indexOf(c);
        if (pos >= 0) {
            text.remove(pos, 1);
        }
        return text;
    }

} // namespace

TCodeChipModel::TCodeChipModel()
{
    // The flag arrays start out false, so without this no label would be usable before the first
    // LimitToBet.
    for (auto& row : m_usable) {
        row.fill(true);
    }
}

QChar TCodeChipModel::Outcome(int column)
{
    static constexpr char16_t outcomes[] = {u'3', u'1', u'0'};
    return QChar(outcomes[column - 1]);
}

bool TCodeChipModel::IsChosen(int i, int column) const
{
    return m_chosen[size_t(i - 1)][size_t(column - 1)];
}

bool TCodeChipModel::IsUsable(int i, int column) const
{
    return m_usable[size_t(i - 1)][size_t(column - 1)];
}

bool TCodeChipModel::ClearMatch(int i)
{
    if (!valid(i)) {
        return false;
    }
    m_chosen[size_t(i - 1)].fill(false);
    return setEdit(i, QString());
}

bool TCodeChipModel::SetMatch(int i, const QString& text)
{
    if (!valid(i)) {
        return false;
    }
    if (text.contains(u'#')) {
        return ClearMatch(i);
    }
    if (text.contains(u'*')) {
        // SelectAllMatch adds the missing outcomes to the edit and calls the virtual SetMatch,
        // which comes back here with plain outcomes.
        return SelectAllMatch(i);
    }
    QString edit = withoutRepeats(text);
    for (int j = 1; j <= ColumnCount; ++j) {
        if (IsUsable(i, j)) {
            chosen(i, j) = text.contains(Outcome(j));
        } else {
            edit = withoutFirst(edit, Outcome(j));
        }
    }
    return setEdit(i, edit);
}

void TCodeChipModel::ToggleLabel(int i, int column)
{
    if (!valid(i) || column < 1 || column > ColumnCount) {
        return;
    }
    const QString edit = match(i).edit.trimmed();
    bool& c = chosen(i, column);
    c = !c;
    // Appending keeps the order of choice: "31" with column 3 toggled gives "310", and toggling
    // column 1 then gives "10".
    setEdit(i, c ? edit + Outcome(column) : withoutFirst(edit, Outcome(column)));
}

void TCodeChipModel::LimitToBet(const QString& bet, bool flag)
{
    const QStringList items = TAChipFuncBase::CompactToCommaText(bet).split(u',');
    for (int i = 1; i <= CurLotDef::MatchCount && i <= items.size(); ++i) {
        for (int j = 1; j <= ColumnCount; ++j) {
            // For the group "01", flag true makes columns 2 and 3 usable, flag false only column
            // 1. Matches beyond the bet's last group keep their flags.
            m_usable[size_t(i - 1)][size_t(j - 1)] = items[i - 1].contains(Outcome(j)) == flag;
        }
    }
}

bool TCodeChipModel::SelectColumn(int column)
{
    if (column < 1 || column > ColumnCount) {
        return false;
    }
    int first = 1;
    while (first <= CurLotDef::MatchCount && !IsUsable(first, column)) {
        ++first;
    }
    if (first > CurLotDef::MatchCount) {
        return false;
    }
    // Read once before the loop, because the first toggle may flip the very label that decides.
    const bool target = !IsChosen(first, column);
    for (int i = first; i <= CurLotDef::MatchCount; ++i) {
        if (IsUsable(i, column) && IsChosen(i, column) != target) {
            ToggleLabel(i, column);
        }
    }
    return true;
}

void TCodeChipModel::Reverse()
{
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        for (int j = 1; j <= ColumnCount; ++j) {
            if (IsUsable(i, j)) {
                // Columns run 3, 1, 0, so with all labels usable the edit "1" goes through "13"
                // and "3" to "30".
                ToggleLabel(i, j);
            }
        }
    }
}
