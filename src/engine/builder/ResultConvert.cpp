/*
 * Splits bets into bets of fewer matches and writes bets out as text cut to chosen matches.
 * ToMatchCount makes two passes over the list: ConvertedRecordCount sizes the new block, then the
 * second pass fills it and adds up the totals, and TakeRecords swaps it in at the end. Both passes
 * must follow the same rule for how many records a bet yields, since the writing loop does not
 * check the block's end. ExportMatches runs each bet's text through MaskText and leaves the list
 * alone.
 */
#include "engine/builder/ResultConvert.h"

#include <QStringList>

#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/Progress.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/stream/ChipStream.h"

namespace {

    // Progress is reported every this many records, so a long list is not slowed by its window.
    constexpr int64_t kConvertProgressStep = 256;

    // Bit 13 for match 1 down to bit 0 for match 14.
    int usedPositions(const uint8_t* line)
    {
        int mask = 0;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            if (line[k] != 0) {
                mask |= 1 << (CurLotDef::MatchCount - 1 - k);
            }
        }
        return mask;
    }

    int64_t binomial(int n, int k)
    {
        if (k < 0 || k > n) {
            return 0;
        }
        int64_t r = 1;
        // The division is exact at each step because r is then itself a binomial coefficient. For
        // n = 5 and k = 3, r runs 3, 6, 10.
        for (int i = 1; i <= k; ++i) {
            r = r * (n - k + i) / i;
        }
        return r;
    }

    int64_t recordsOf(int used, int count)
    {
        const int c = std::popcount(unsigned(used));
        if (c == 0) {
            return 0;
        }
        // A bet on 10 matches converted to 9 gives 10 records; one on 9 or fewer gives a single
        // record, its own copy.
        return count < c ? binomial(c, count) : 1;
    }

    // The subsets of `used` with exactly `count` bits, in increasing order; kept for the last mask
    // asked for, since the records of a list mostly use the same matches.
    class SubsetCache
    {
    public:
        const std::vector<int>& of(int used, int count)
        {
            // Only the mask is compared, so one cache must serve one count; ToMatchCount makes a
            // new cache per call. The start value -1 equals no mask, and the returned reference
            // holds its sets only until another mask is asked for.
            if (used != m_used) {
                m_used = used;
                m_sets.clear();
                // The submasks of `used` in increasing order: s := (s - used) & used.
                int s = 0;
                do {
                    // For used = 101 in binary, s runs 001, 100, 101 and then 0, which ends the
                    // loop. With count 1 the first two are stored.
                    s = (s - used) & used;
                    if (std::popcount(unsigned(s)) == count) {
                        m_sets.push_back(s);
                    }
                } while (s != 0);
            }
            return m_sets;
        }

    private:
        int m_used = -1;
        std::vector<int> m_sets;
    };

} // namespace

int64_t TResultConvert::ConvertedRecordCount(const TChipStream& list, int count)
{
    int64_t records = 0;
    for (int64_t p = 0; p < list.RecordCount(); ++p) {
        records += recordsOf(usedPositions(list.RecordData(p)), count);
        // Checked after each record, so counting stops as soon as the limit is passed.
        if (records > TChipStreamBase::MaxBuiltCount) {
            return -1;
        }
    }
    return records;
}

bool TResultConvert::ToMatchCount(TChipStream& list, int count, QString* error)
{
    QString dummy;
    if (!error) {
        error = &dummy;
    }
    // Cleared first, because an empty text together with false tells the caller that the user
    // cancelled.
    error->clear();
    if (count < 1 || count > CurLotDef::MatchCount) {
        *error = QStringLiteral("转换场次数必须在 1 到 %1 之间！").arg(CurLotDef::MatchCount);
        return false;
    }
    const int64_t n = list.RecordCount();
    const int64_t records = ConvertedRecordCount(list, count);
    if (records < 0) {
        *error = QStringLiteral("转换后的投注结果超过 %1 条，无法转换！").arg(TChipStreamBase::MaxBuiltCount);
        return false;
    }
    QByteArray block;
    try {
        block = TChipStreamBase::NewBlock(records);
    } catch (const std::bad_alloc&) {
        *error = QStringLiteral("内存不足，无法转换投注结果！");
        return false;
    }

    ProgressSink& progress = Progress();
    progress.SetInfo(QStringLiteral("正在进行投注结果转换，请稍等 ..."));
    progress.SetPosition(0);
    progress.SetMax(n > 0 ? n - 1 : 0);

    uint8_t* out = reinterpret_cast<uint8_t*>(block.data()) + TChipStreamBase::HeaderSize;
    SubsetCache cache;
    int64_t written = 0;
    int64_t totalBets = 0;
    int64_t compounds = 0;
    bool cancelled = false;
    // Appends one record and keeps the totals that TakeRecords needs. A match without outcomes
    // counts as factor 1, so a line with two matches of 2 outcomes and the rest single or empty is
    // 4 bets and one compound.
    const auto put = [&](const uint8_t* line) {
        std::memcpy(out + written * TChipStreamBase::LineSize, line, TChipStreamBase::LineSize);
        ++written;
        int64_t bets = 1;
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            bets *= line[k] != 0 ? std::popcount(unsigned(line[k])) : 1;
        }
        totalBets += bets;
        compounds += bets > 1 ? 1 : 0;
    };
    for (int64_t p = 0; p < n; ++p) {
        const uint8_t* r = list.RecordData(p);
        const int used = usedPositions(r);
        const int c = std::popcount(unsigned(used));
        if (c == 0) {
            continue;
        }
        if (count >= c) {
            put(r);
        } else {
            for (const int set : cache.of(used, count)) {
                std::array<uint8_t, CurLotDef::MatchCount> line{};
                for (int k = 0; k < CurLotDef::MatchCount; ++k) {
                    if (set & (1 << (CurLotDef::MatchCount - 1 - k))) {
                        // Matches outside the chosen set keep the zero from the array's
                        // initialisation, which means no outcome.
                        line[size_t(k)] = r[k];
                    }
                }
                put(line.data());
            }
        }
        if (p % kConvertProgressStep == 0 || p == n - 1) {
            progress.SetPosition(p);
        }
        if (StopRequested()) {
            cancelled = true;
            break;
        }
    }
    ProgressFree();
    if (cancelled) {
        // The list has not been touched up to here, so giving the block back is all the undoing a
        // cancel needs.
        TChipStreamBase::RecycleBlock(std::move(block));
        return false;
    }
    if (!list.TakeRecords(std::move(block), written, compounds, totalBets)) {
        *error = list.ErrorString();
        return false;
    }
    return true;
}

QString TResultConvert::MaskText(QStringView text, QStringView mask, bool autoFill)
{
    const QStringList groups = TAChipFunc::CompactToCommaText(text).split(u',');
    QString result;
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        // Only a capital "Y" keeps a match, and matches beyond the end of a short mask are not
        // kept. Items 31, 0, 1 under "YNY" give "(31)1", or "(31)#1" followed by eleven "#" with
        // autoFill.
        if (k < mask.size() && mask[k] == u'Y') {
            const QString item = k < groups.size() ? groups[k].trimmed() : QString();
            if (item.isEmpty()) {
                result += u'#';
            } else {
                result += item.size() > 1 ? u'(' + item + u')' : item;
            }
        } else if (autoFill) {
            result += u'#';
        }
    }
    return result;
}

bool TResultConvert::ExportMatches(
    const TChipStream& list, const QString& mask, bool autoFill, const QString& fileName, QString* error)
{
    QStringList lines;
    list.ToStrings(lines, false);
    QString text;
    for (const QString& line : lines) {
        // Each line ends in CR LF, the last one too.
        text += MaskText(line, mask, autoFill);
        text += QStringLiteral("\r\n");
    }
    return TShareFunc::SaveTextFile(fileName, text, error);
}
