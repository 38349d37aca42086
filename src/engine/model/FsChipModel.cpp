/*
 * Stores for each match an edit text, a check and a row of outcome labels, and derives the bet
 * code, masks and counts from them. Texts come in through SetMatch, which fills the labels and
 * then the edit; clicks go the other way, with ClickLabel building the edit from the labels. Both
 * end in setEdit, which sets the check from whether the edit is blank. SetChecked can override
 * that check until the next setEdit or SyncChecks.
 */
#include "engine/model/FsChipModel.h"

#include <QRandomGenerator>
#include <QStringList>

#include <string>

#include "engine/base/BetEntryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"

// The bet entry's "every match" defaults live below the bet model and must agree with it.
static_assert(BetEntryState::AllMatchCount == CurLotDef::MatchCount);
static_assert(std::char_traits<char>::length(BetEntryState::AllMatchesMask) == CurLotDef::MatchCount);

namespace {

    bool isOutcome(QChar c)
    {
        return c == u'0' || c == u'1' || c == u'3';
    }

} // namespace

TFsChipModel::TFsChipModel() = default;

TFsChipModel::~TFsChipModel() = default;

const TFsChipModel::Match& TFsChipModel::match(int i) const
{
    return m_matches[size_t(i - 1)];
}

// A checked "31" is written as "(31)" and a checked "3" as "3"; an unchecked match becomes "#"
// whatever its edit holds.
QString TFsChipModel::GetCode() const
{
    QString code;
    for (const Match& m : m_matches) {
        const QString t = m.edit.trimmed();
        if (t.isEmpty() || !m.checked) {
            code.append(u'#');
        } else if (t.size() > 1) {
            code.append(u'(').append(t).append(u')');
        } else {
            code.append(t);
        }
    }
    return code;
}

// Takes the first outcome of each edit and ignores the checks, so an unchecked "31" still gives
// "3" here.
QString TFsChipModel::GetPrimaryBet() const
{
    QString bet;
    for (const Match& m : m_matches) {
        const QString t = m.edit.trimmed();
        bet.append(t.isEmpty() ? QChar(u'#') : t.front());
    }
    return bet;
}

int TFsChipModel::GetSelCount() const
{
    int n = 0;
    for (const Match& m : m_matches) {
        if (m.checked && !m.edit.trimmed().isEmpty()) {
            ++n;
        }
    }
    return n;
}

int TFsChipModel::GetUnselCount() const
{
    return CurLotDef::MatchCount - GetSelCount();
}

QString TFsChipModel::GetSelMask()
{
    QString mask;
    for (Match& m : m_matches) {
        const bool empty = m.edit.trimmed().isEmpty();
        if (empty) {
            // This getter also changes state: a check left on an empty edit is dropped, which is
            // why the method is not const.
            m.checked = false;
        }
        mask.append(m.checked && !empty ? u'Y' : u'n');
    }
    return mask;
}

bool TFsChipModel::SyncChecks()
{
    bool changed = false;
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        // The non-short-circuit |= matters: every match has to be updated even after one has
        // reported a change.
        changed |= setEdit(i, at(i).edit);
    }
    return changed;
}

void TFsChipModel::SetChecked(int i, bool checked)
{
    if (valid(i)) {
        at(i).checked = checked;
    }
}

bool TFsChipModel::setEdit(int i, const QString& text)
{
    Match& m = at(i);
    m.edit = text;
    const bool checked = !text.trimmed().isEmpty();
    // The result tells whether the check flipped, not whether the text changed: going from "3" to
    // "31" returns false.
    const bool changed = m.checked != checked;
    m.checked = checked;
    return changed;
}

bool TFsChipModel::ClearMatch(int i)
{
    if (!valid(i)) {
        return false;
    }
    for (QString& label : at(i).labels) {
        label.clear();
    }
    return setEdit(i, QString());
}

bool TFsChipModel::SetMatch(int i, const QString& text)
{
    if (!valid(i)) {
        return false;
    }
    Match& m = at(i);
    const QString outcomes = withoutRepeats(text);
    // Labels are filled by position, so "310" puts 3, 1 and 0 in columns 1 to 3, and a shorter
    // text empties the columns left over.
    for (int j = 0; j < ColumnCount; ++j) {
        m.labels[size_t(j)] = (j < outcomes.size() && isOutcome(outcomes[j])) ? QString(outcomes[j]) : QString();
    }
    return setEdit(i, QString(outcomes).remove(u'#'));
}

QString TFsChipModel::withoutRepeats(QStringView text)
{
    QString r;
    for (QChar c : text) {
        // Only repeated outcomes are dropped, so "3113" becomes "31"; other characters pass
        // through, even when repeated.
        if (!isOutcome(c) || !r.contains(c)) {
            r.append(c);
        }
    }
    return r;
}

bool TFsChipModel::SelectAllMatch(int i)
{
    if (!valid(i)) {
        return false;
    }
    QString text = at(i).edit.trimmed();
    // Outcomes already present keep their place and the missing ones follow in this order: "3"
    // becomes "301".
    for (QChar c : {u'0', u'1', u'3'}) {
        if (!text.contains(c)) {
            text.append(c);
        }
    }
    return SetMatch(i, text);
}

bool TFsChipModel::SetAll(const QString& text)
{
    bool changed = false;
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        changed |= SetMatch(i, text);
    }
    return changed;
}

bool TFsChipModel::SetCode(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        return false;
    }
    const QStringList items = TAChipFuncBase::CompactToCommaText(text).split(u',');
    for (int k = 1; k <= CurLotDef::MatchCount && k <= items.size(); ++k) {
        // Groups are applied even when their number is wrong; the result then only reports that
        // there were not exactly 14. Matches without a group keep their content.
        SetMatch(k, items[k - 1].trimmed());
    }
    return items.size() == CurLotDef::MatchCount;
}

void TFsChipModel::SelectAll()
{
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        SelectAllMatch(i);
    }
}

void TFsChipModel::ClearAll()
{
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        ClearMatch(i);
    }
}

bool TFsChipModel::RandomMatch(int i, QRandomGenerator& rng)
{
    if (!valid(i)) {
        return false;
    }
    int first = 2;
    // Drawing again on 2 leaves 0, 1 and 3 equally likely as the first outcome.
    while (first == 2) {
        first = int(rng.bounded(4));
    }
    QString text = QString::number(first);
    for (int draw = 0; draw < 2; ++draw) {
        // Draws from 0 to 4; a 2, a 4 or a repeat adds nothing, so the match ends with one to
        // three outcomes. First 3, then 4 and 1, gives "31".
        const QChar c = QChar(u'0' + char16_t(rng.bounded(5)));
        if (isOutcome(c) && !text.contains(c)) {
            text.append(c);
        }
    }
    return SetMatch(i, text);
}

void TFsChipModel::RandomSelect(QRandomGenerator& rng)
{
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        RandomMatch(i, rng);
    }
}

bool TFsChipModel::ClickLabel(int i, int column, bool rightButton)
{
    if (!valid(i) || column < 1 || column > ColumnCount) {
        return false;
    }
    Match& m = at(i);
    // Labels to the right were picked from what this one left over, so they are emptied before it
    // changes.
    for (int j = column; j < ColumnCount; ++j) {
        m.labels[size_t(j)].clear();
    }
    QString& label = m.labels[size_t(column - 1)];
    if (rightButton) {
        label.clear();
    } else {
        // The trailing blank stands for the empty label that closes the cycle.
        QString available = QStringLiteral("013 ");
        for (int j = 0; j < column - 1; ++j) {
            if (m.labels[size_t(j)].isEmpty()) {
                return false;
            }
            // Outcomes held further left are taken out of the cycle. With 3 in column 1, column 2
            // steps from empty to 0, to 1 and back to empty.
            available.remove(m.labels[size_t(j)].front());
        }
        // An empty label has no place in the cycle; -1 makes it start at the first outcome still
        // available.
        const qsizetype pos = label.isEmpty() ? -1 : available.indexOf(label.front());
        const QChar next = (pos < 0 || pos + 1 >= available.size()) ? available.front() : available[pos + 1];
        label = next == u' ' ? QString() : QString(next);
    }
    QString text;
    for (int j = 0; j < column; ++j) {
        text.append(m.labels[size_t(j)]);
    }
    setEdit(i, text.trimmed());
    return true;
}

bool TFsChipModel::IsCountHighlighted(int count)
{
    return count == 9 || count == 14;
}

void TFsChipModel::StoreIn(BetEntryState& state)
{
    // The number of "Y" in the mask equals selCount, and the other matches are "#" in the text,
    // because all of these getters treat an unchecked match or a blank edit as not selected.
    state.selMask = GetSelMask();
    state.selCount = GetSelCount();
    state.unselCount = GetUnselCount();
    state.chipText = GetCode();
}
