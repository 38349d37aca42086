/*
 * Counts, for each condition line, the matches that are both marked in the mask and won, and
 * charges one error for a line whose range refuses that count. Prepare turns Conditions into
 * m_lines and has to succeed before Test or Debug, which judge through the same wins and fails
 * helpers. BatchAssist does not use m_lines: it parses the lines handed to it and rewrites them in
 * place.
 */
#pragma once

// A small condition-list kind for the editor framework's tests: each line "[D|]mask:a~b" asks that
// the wins among the matches of the 14-character mask ("Y" for a match of the group) lie in a..b,
// or with "D|" that they do not. One explanation item per line, in order. Its batch assistant
// sets every range to the wins the draws had.

#include <QStringList>

#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/BetView.h"

class TWinCountFilter : public TSupFilter
{
public:
    static QString KindName()
    {
        return QStringLiteral("测试过滤");
    }

    TWinCountFilter()
    {
        Name = KindName();
    }

    bool Prepare() override
    {
        TSupFilter::Prepare();
        m_lines.clear();
        // One malformed line refuses the whole list. The order is kept, so m_lines[i] belongs to
        // Conditions[i], which Debug relies on to pair a count with its text.
        for (const QString& text : Conditions) {
            Line line;
            if (!parse(text, line)) {
                return false;
            }
            m_lines.push_back(line);
        }
        return !m_lines.empty();
    }

    TFilterErrors Test(const TBetView& bet) const override
    {
        TFilterErrors e;
        for (const Line& line : m_lines) {
            e.Errors += fails(line, wins(line.mask, bet.digits)) ? 1 : 0;
        }
        return e;
    }

    TDebugResult Debug(const TBetView& bet, bool showAll) const override
    {
        TDebugResult r = TSupFilter::Debug(bet, showAll);
        for (int i = 0; i < int(m_lines.size()); ++i) {
            const int n = wins(m_lines[size_t(i)].mask, bet.digits);
            const bool failed = fails(m_lines[size_t(i)], n);
            r.Items.append({Conditions[i], QString::number(n), failed ? 1 : 0});
            r.Errors += failed ? 1 : 0;
        }
        return r;
    }

    int BatchAssist(QStringList& lines, const TBatFltSet& set) override
    {
        int changed = 0;
        for (QString& text : lines) {
            Line line;
            if (!parse(text, line)) {
                continue;
            }
            // Both start at the far end of the possible counts, so the first draw replaces them:
            // draws with 4, 7 and 5 wins give 4~7.
            int lo = 14;
            int hi = 0;
            for (const TBinChipF& masks : set.BetMasks) {
                const int n = wins(line.mask, TBetView::of(masks).digits);
                lo = std::min(lo, n);
                hi = std::max(hi, n);
            }
            // Everything up to the colon stays, the mask and a "D|" included; only the range is
            // written anew.
            const QString next = text.left(text.lastIndexOf(u':') + 1) + QStringLiteral("%1~%2").arg(lo).arg(hi);
            if (next != text) {
                text = next;
                ++changed;
            }
        }
        return changed;
    }

    // The wins of a bet text among the mask's matches.
    static int WinsOf(const QString& mask, const QString& bet)
    {
        int n = 0;
        // Works on raw text, so it stops at the shortest of the two strings and 14.
        for (int i = 0; i < 14 && i < mask.size() && i < bet.size(); ++i) {
            n += mask[i] == u'Y' && bet[i] == u'3' ? 1 : 0;
        }
        return n;
    }

private:
    struct Line
    {
        QString mask;
        int min = 0;
        int max = 0;
        bool remove = false;
    };

    static bool parse(QString text, Line& line)
    {
        line.remove = text.startsWith(QStringLiteral("D|"));
        if (line.remove) {
            text.remove(0, 2);
        }
        // Positions are taken after "D|" is cut off, so the colon has to sit at 14, right behind
        // the mask. A missing tilde is -1 and is refused by the same comparison as a tilde inside
        // the mask.
        const qsizetype colon = text.indexOf(u':');
        const qsizetype tilde = text.indexOf(u'~');
        if (colon != 14 || tilde < colon) {
            return false;
        }
        line.mask = text.left(14);
        return ParseDecimal(QStringView(text).mid(colon + 1, tilde - colon - 1), line.min) &&
               ParseDecimal(QStringView(text).mid(tilde + 1), line.max);
    }

    static int wins(const QString& mask, const TBinChipD& digits)
    {
        int n = 0;
        // Indexes the mask unchecked; parse has made it 14 characters long.
        for (int i = 0; i < 14; ++i) {
            n += mask[i] == u'Y' && digits[size_t(i)] == 3 ? 1 : 0;
        }
        return n;
    }

    static bool fails(const Line& line, int n)
    {
        // Both ends belong to the range: with 3~5, 5 wins pass a plain line and fail a "D|" line.
        const bool inside = line.min <= n && n <= line.max;
        return line.remove ? inside : !inside;
    }

    std::vector<Line> m_lines;
};
