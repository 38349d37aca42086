#pragma once

// What the compound bet-entry frame holds for each of the 14 matches: its three outcome labels
// (first, second and last choice), the edit with the chosen outcomes in order ("31") and the use
// box, with the rules that read a bet text, a match mask and counts from them and change them.
// Matches are numbered 1 to 14; other numbers are ignored. Every control of this frame is visible
// and enabled, so the rules need not ask.

#include <QString>

#include <array>

#include "engine/model/CurLotDef.h"

class QRandomGenerator;
struct BetEntryState;

class TFsChipModel
{
public:
    static constexpr int ColumnCount = 3;

    struct Match
    {
        // "0", "1", "3" or empty.
        std::array<QString, ColumnCount> labels;
        QString edit;
        bool checked = false;
    };

    TFsChipModel();
    virtual ~TFsChipModel();
    TFsChipModel(const TFsChipModel&) = default;
    TFsChipModel& operator=(const TFsChipModel&) = default;

    const Match& match(int i) const;

    // 14 groups: "#" for a match without outcomes or with its box unchecked, else the edit's text,
    // bracketed when it holds more than one outcome.
    QString GetCode() const;
    // The first character of every edit, "#" for an empty one.
    QString GetPrimaryBet() const;
    // Matches with their box checked and outcomes in the edit.
    int GetSelCount() const;
    int GetUnselCount() const;
    // "Y" per selected match, "n" otherwise; boxes of matches without outcomes are unchecked first.
    QString GetSelMask();
    // Every box checked exactly when its edit holds outcomes. True when a box changed.
    bool SyncChecks();
    // The user ticks or clears box i.
    void SetChecked(int i, bool checked);

    // The single-match operations return true when the match's box changed, which a frame answers
    // with its change step.
    virtual bool ClearMatch(int i);
    // Shows the outcomes of text at match i; an outcome written twice ("3101") is one outcome of
    // the match, so it is kept once, where it first stands.
    virtual bool SetMatch(int i, const QString& text);
    // Appends the outcomes "0", "1", "3" that the edit lacks.
    bool SelectAllMatch(int i);
    bool SetAll(const QString& text);
    // Fills the matches from a compact or comma text; items beyond 14 are ignored and matches
    // beyond the text keep their outcomes. True when the text held exactly 14 groups; an empty
    // text gives false and changes nothing.
    bool SetCode(const QString& text);
    void SelectAll();
    void ClearAll();
    // One to three outcomes at random, the first always present.
    bool RandomMatch(int i, QRandomGenerator& rng);
    void RandomSelect(QRandomGenerator& rng);

    // A mouse button goes down on label (i, column 1..3). The labels right of the column are
    // emptied; a right click empties the label itself; any other button moves it to the next
    // outcome that the columns left of it do not hold (first column: "0", "1", "3", empty). True
    // when the edit was rewritten and the change step follows; false when a column to the left is
    // still empty.
    bool ClickLabel(int i, int column, bool rightButton);

    // The selected-match counter is shown in red at these counts.
    static bool IsCountHighlighted(int count);

    // The bet text, match mask and counts as the bet-entry state keeps them.
    void StoreIn(BetEntryState& state);

protected:
    static bool valid(int i)
    {
        return i >= 1 && i <= CurLotDef::MatchCount;
    }
    Match& at(int i)
    {
        return m_matches[size_t(i - 1)];
    }
    // The text with every outcome after its first occurrence dropped.
    static QString withoutRepeats(QStringView text);
    // Writes the edit; its box follows (checked exactly when the edit holds something). True when
    // the box changed.
    bool setEdit(int i, const QString& text);

private:
    std::array<Match, CurLotDef::MatchCount> m_matches;
};
