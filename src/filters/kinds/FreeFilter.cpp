/*
 * Compares a bet with positional patterns by bit masks instead of character by character. Prepare
 * compiles each condition line into a row of two 64-bit masks, and Test, TestAll, Matches and
 * Debug all decide through the same masked comparison. Rows keep the order of Conditions, which
 * lets Debug find a row's text by its index. The static functions at the end work without a
 * prepared filter and only produce condition lines.
 */
#include "filters/kinds/FreeFilter.h"

#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/BetFileLines.h"
#include "filters/shared/ConditionLine.h"
#include "filters/shared/FilterKinds.h"

namespace {

    // The most of a line that counts as its pattern.
    constexpr qsizetype MaxPattern = 500;

    // A single bet's text is one character per match: its outcome, or "#" outside the bet.
    bool compile(QStringView pattern, uint64_t& care, uint64_t& want)
    {
        // Each match owns four bits, match k starting at bit 4 * k. For "**1***********" care is
        // 0xF00 and want holds the outcome's mask in those same bits. "#" sets care but leaves
        // want at 0, so the match must hold no outcome.
        care = 0;
        want = 0;
        if (pattern.size() != CurLotDef::MatchCount) {
            return false;
        }
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            const char16_t c = pattern[k].unicode();
            uint64_t nibble = 0;
            if (c == u'*') {
                continue;
            }
            if (c >= u'0' && c <= u'3') {
                nibble = CurLotDef::charToMask(c);
            } else if (c != u'#') {
                // The masks may be half filled here, so a row is usable only when the result is
                // true; matches checks that first.
                return false;
            }
            care |= uint64_t(0x0F) << (4 * k);
            want |= nibble << (4 * k);
        }
        return true;
    }

    QString cutToMatches(const QString& bet, const QString& matchMask)
    {
        QString r = TAChipFunc::ApplyMatchMask(bet, matchMask);
        // Places outside the chosen matches must accept every outcome. A "#" already in the bet
        // turns into "*" as well.
        r.replace(u'#', u'*');
        return r;
    }

} // namespace

TFreeFilter::TFreeFilter()
{
    Name = TFilterKinds::NameOf<TFreeFilter>();
}

bool TFreeFilter::matches(const TRow& row, const TBetView& bet)
{
    // A match with several outcomes makes the bet's text longer than 14 characters.
    return row.possible && (bet.packed & row.care) == row.want && !PackedLine::hasCompoundNibble(bet.packed);
}

int TFreeFilter::countBroken(const TBetView& bet, int64_t stopAt) const
{
    int errors = 0;
    for (const TRow& row : m_rows) {
        // A delete line breaks on a match, a keep line on a mismatch. The counter moves only for a
        // broken line, because "&&" skips it otherwise.
        if (matches(row, bet) == row.del && ++errors >= stopAt) {
            break;
        }
    }
    return errors;
}

TFilterErrors TFreeFilter::Test(const TBetView& bet) const
{
    return {countBroken(bet, TConditionLine::StopAt(*this)), 0};
}

TFilterErrors TFreeFilter::TestAll(const TBetView& bet) const
{
    return {countBroken(bet, INT64_MAX), 0};
}

bool TFreeFilter::Matches(int index, const TBetView& bet) const
{
    return index >= 0 && size_t(index) < m_rows.size() && matches(m_rows[size_t(index)], bet);
}

TDebugResult TFreeFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const bool m = matches(m_rows[i], bet);
        const bool fails = m == m_rows[i].del;
        if (fails) {
            ++r.Errors;
        }
        if (showAll || fails) {
            r.Items.append(
                {Conditions.value(qsizetype(i)), m ? QStringLiteral("匹配") : QStringLiteral("不匹配"), fails ? 1 : 0});
        }
    }
    return r;
}

bool TFreeFilter::Prepare()
{
    TSupFilter::Prepare();
    Conds.clear();
    m_rows.clear();
    for (const QString& text : Conditions) {
        QStringView line = QStringView(text).trimmed();
        // The length is taken with the prefix still on, so "D|" and 12 characters get through;
        // compile then marks the row as one that never matches. Such a delete line never breaks,
        // and such a keep line breaks for every bet.
        if (line.size() < CurLotDef::MatchCount) {
            Conds.clear();
            m_rows.clear();
            return false;
        }
        const QChar action = TConditionLine::TakeActionPrefix(line);
        TCondition c;
        // Any action other than K, including none, makes a delete line.
        c.Delete = action != u'K' && action != u'k';
        c.Pattern = line.left(MaxPattern).toString();
        TRow row{};
        row.possible = compile(c.Pattern, row.care, row.want);
        row.del = c.Delete;
        Conds.push_back(c);
        m_rows.push_back(row);
    }
    return true;
}

QStringList
TFreeFilter::LinesFromBets(const QStringList& bets, const QString& prefix, const QString& matchMask, bool* skipped)
{
    QStringList lines;
    bool left = false;
    for (const QString& bet : bets) {
        // A bet with several outcomes on one match has a longer text and cannot become a pattern
        // with one character per match.
        if (bet.size() != CurLotDef::MatchCount) {
            left = true;
            continue;
        }
        lines.append(prefix + cutToMatches(bet, matchMask));
    }
    if (skipped) {
        *skipped = left;
    }
    return lines;
}

QStringList TFreeFilter::LinesFromDraws(const QStringList& results, const QString& prefix, const QString& matchMask)
{
    QStringList lines;
    lines.reserve(results.size());
    for (const QString& r : results) {
        lines.append(prefix + cutToMatches(TBetFileLines::Padded(r, u'*'), matchMask));
    }
    return lines;
}

QString TFreeFilter::SinglesOnlyWarning()
{
    return QStringLiteral("导入文件只支持单式投注结果的导入！\r\n文件中包含的复式投注结果已经被自动滤除。");
}
