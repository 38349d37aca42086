/*
 * Checks the settings of a bet mode and turns outcome masks into bets in the output stream. The
 * banker rows take each position from one of two mask sets, are counted in a first pass and
 * expanded into a TBetBlock in a second, and flush then hands the block to the stream. Refusals
 * leave their reason in LastError, and the row writers return -1 when they fail or are cancelled.
 * Odds are kept for one issue at a time, and random compounds depend on nothing but their seed.
 */
#include "engine/builder/Chip.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <random>

#include "engine/base/AppContext.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/builder/BetBlock.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/LotFuncBase.h"
#include "engine/stream/ChipStream.h"

namespace {

    constexpr int kAllSubsets = 1 << CurLotDef::MatchCount;

    // Bit k set where byte k of the line holds outcomes, for the first n positions.
    uint32_t usedBits(const TBinChipF& m, int n)
    {
        uint32_t bits = 0;
        for (int k = 0; k < n; ++k) {
            if (m[k] != 0) {
                bits |= 1u << k;
            }
        }
        return bits;
    }

} // namespace

TChip::TChip()
{
    TChip::Clear();
}

void TChip::Clear()
{
    KeepMask = QStringLiteral("nnnnnnnnnnnnnn");
    LastError.clear();
    BetSettings.clear();
    BetMode.clear();
    ResultFileName = CurrentResultFileName();
    m_odds.reset();
    m_oddsIssue.clear();
}

int TChip::PrepareCompound()
{
    TChipBase::PrepareCompound();
    const TLotteryInfo& info = CurLotInfo();
    // Keeps the count between one position and the width of a line, whatever the lottery's own
    // figures add up to.
    MatchCount = std::clamp(info.MatchCount + info.ExtraCount, 1, CurLotDef::MatchCount);
    return 1;
}

bool TChip::CheckSettings()
{
    if (BetMode != ChipMode::BankerShrink) {
        return true;
    }
    const qsizetype colon = BetSettings.indexOf(u':');
    if (colon < 0) {
        return false;
    }
    // The mask is taken before BetSettings is cut at the colon. After that the colon is gone, so a
    // second call on the same text finds none unless the settings are entered again.
    KeepMask = BetSettings.mid(colon + 1, 100);
    BetSettings = BetSettings.left(colon);
    return true;
}

bool TChip::ValidateSettings(const BetEntryState& entry)
{
    using namespace ChipMode;
    // Refused before the run, so that nothing is written and no undo step is taken for it.
    if (!Compound.trimmed().isEmpty() && !TAChipFunc::HasOutcome(Compound)) {
        LastError = NoOutcomeText();
        return false;
    }
    const QString& m = BetMode;
    // A range of the bet mode whose minimum lies above its maximum would make no bet at all.
    const auto reversed = [this](QStringView range, const QString& what) {
        int low = 0;
        int high = 0;
        // Text that does not parse is not reported as reversed. 5-3 is refused here, while 3-5 and
        // 3-3 pass.
        if (!ParseRange(range, 2, low, high) || low <= high) {
            return false;
        }
        LastError = TShareFunc::RangeOrderError(what, low, high);
        return true;
    };
    const qsizetype colon = BetSettings.indexOf(u':');
    if ((m == ChipMode::BankerDrag && reversed(BetSettings, QStringLiteral("首选任中"))) ||
        (m == StandardWaterFill && reversed(BetSettings, QStringLiteral("复式猜中"))) ||
        (m == ColdWaterFill && colon >= 0 &&
         reversed(QStringView(BetSettings).mid(colon + 1), QStringLiteral("冷号个数")))) {
        return false;
    }
    const bool odds = m == ChipMode::ProbabilityRange || m == TheoreticalPrize;
    const bool checked = odds || m == GroupStacking || m == GroupBankerDrag || m == ColdWaterFill ||
                         m == StandardWaterFill || m == ChipMode::BankerPermutation || m == BankerShrink;
    if (!checked) {
        return true;
    }
    if (BetSettings.isEmpty()) {
        LastError = SettingsErrorText();
        return false;
    }
    if (m == ColdWaterFill) {
        const QString cold = colon < 0 ? BetSettings : BetSettings.left(colon);
        if (TLotFuncBase::ChipTextHits(cold, Compound) != 0) {
            LastError = QStringLiteral("对不起，所选冷号不能包含投注复式中的投注结果！") + QStringLiteral("\r\n\r\n") +
                        QStringLiteral("投注复式: ") + Compound + QStringLiteral("\r\n") +
                        QStringLiteral("冷号复式: ") + cold;
            return false;
        }
    }
    if (odds) {
        // The issue of the entry goes before the chip's own. The reference points into the cached
        // odds and holds until IssueOdds loads another issue or Clear drops them.
        const QString& text = IssueOdds(entry.issue.isEmpty() ? Issue.trimmed() : entry.issue).Text;
        if (text.isEmpty() || text.startsWith(u'#') || text.contains(QStringLiteral("##")) ||
            text.contains(QStringLiteral("# #"))) {
            LastError = QStringLiteral("本期胜负赔率数据为空或不完整，请下载或录入后再试！");
            return false;
        }
    }
    return true;
}

// Leaves value untouched when the text is not a number, so a caller's default survives.
bool TChip::ParseInt(QStringView text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) {
        value = v;
    }
    return ok;
}

bool TChip::ParseRange(QStringView text, int maxChars, int& min, int& max)
{
    // Splits at the first dash, so a leading minus sign leaves the minimum empty and fails. With
    // maxChars 2, 3-12 gives 3 and 12, and 3-125 also gives 12. When the maximum does not parse,
    // min has already been set.
    const qsizetype dash = text.indexOf(u'-');
    return dash >= 0 && ParseInt(text.left(dash), min) && ParseInt(text.mid(dash + 1).left(maxChars), max);
}

TBinChipF TChip::CompoundMasks() const
{
    TBinChipF m{};
    TAChipFunc::TextToMasks(Compound, m);
    return m;
}

const TIssueOdds& TChip::IssueOdds(const QString& issue)
{
    // An empty result is cached as well, so the provider is not asked again until the issue
    // changes or Clear runs.
    if (!m_odds || m_oddsIssue != issue) {
        const TOddsProvider* provider = OddsProvider();
        m_odds = provider ? provider->GetIssueOdds(issue) : TIssueOdds{};
        m_oddsIssue = issue;
    }
    return *m_odds;
}

int64_t TChip::WriteBankerRows(const TBinChipF& first, const TBinChipF& second, int minBits, int maxBits)
{
    TBetBlock block;
    const int64_t bets = writeBankerRows(block, first, second, minBits, maxBits);
    // A negative result skips the flush, so rows expanded before a cancel do not reach the stream.
    return bets < 0 ? bets : flush(block, 0, bets);
}

int64_t
TChip::writeBankerRows(TBetBlock& block, const TBinChipF& first, const TBinChipF& second, int minBits, int maxBits)
{
    const int n = std::clamp(MatchCount, 0, CurLotDef::MatchCount);
    const int low = std::max(minBits, 0);
    const int high = std::min(maxBits, n);
    const uint32_t firstBits = usedBits(first, n);
    const uint32_t secondBits = usedBits(second, n);
    // A position where only the first set has outcomes always takes it; one where only the second
    // has them always takes that; only positions where both have outcomes choose.
    const uint32_t forced = firstBits & ~secondBits;
    const uint32_t free = firstBits & secondBits;

    const auto rowOf = [&](uint32_t j) {
        // Starting from the first set means positions from n on keep its bytes; below n a set bit
        // in j picks the first set and a clear one the second.
        TBinChipF row = first;
        for (int k = 0; k < n; ++k) {
            row[k] = ((j >> k) & 1u) ? first[k] : second[k];
        }
        return row;
    };
    // The subsets of the free positions in ascending order give the rows in ascending order of j.
    const auto forEachRow = [&](auto&& f) {
        if (low > high) {
            return true;
        }
        // Subtracting free and masking steps to the next subset without visiting other numbers.
        // For free = 5 (binary 101) sub runs 0, 1, 4, 5. The end test stands at the bottom so that
        // the full set is used too, and free = 0 still gives one row.
        for (uint32_t sub = 0;; sub = (sub - free) & free) {
            const uint32_t j = forced | sub;
            const int bits = std::popcount(j);
            // The limits apply to the positions taken from the first set, forced ones included.
            if (bits >= low && bits <= high && !f(rowOf(j))) {
                return false;
            }
            if (sub == free) {
                return true;
            }
        }
    };

    // Counting before expanding means an oversized request is refused before the block is touched,
    // and the count stops at the first row that passes the limit.
    int64_t total = 0;
    const bool fits = forEachRow([&](const TBinChipF& row) {
        total += TAChipFunc::BetCount(row);
        return total <= TChipStreamBase::MaxCount;
    });
    if (!fits) {
        LastError = TooManyBetsError();
        return -1;
    }
    block.Reserve(block.Count() + total);
    const bool done = forEachRow([&](const TBinChipF& row) {
        // A cancel returns -1 but leaves LastError as it was, which sets it apart from too many
        // bets.
        if (Cancelled()) {
            return false;
        }
        block.AppendExpanded(row);
        return true;
    });
    return done ? total : -1;
}

int64_t TChip::flush(TBetBlock& block, int64_t compounds, int64_t totalBets)
{
    if (!block.AppendTo(Output(), compounds, totalBets)) {
        LastError = TooManyBetsError();
        return -1;
    }
    return totalBets;
}

int TChip::ListPositionSets(TArrArrFlag& a, uint8_t count, int allowed, int required)
{
    int added = 0;
    for (int j = 0; j < kAllSubsets; ++j) {
        // Keeps sets that stay within allowed, contain all of required and have exactly count
        // positions. Allowed 0111, required 0001 and count 2 give 0011 and 0101. A required
        // position outside allowed yields none.
        if ((j & ~allowed) == 0 && (j & required) == required && std::popcount(unsigned(j)) == count) {
            a.push_back(TAChipFuncBase::IntToFlags(uint32_t(j)));
            ++added;
        }
    }
    return added;
}

QString TChip::RandomCompound()
{
    return RandomCompound(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

QString TChip::RandomCompound(uint64_t seed)
{
    // Both halves of the seed go in, so seeds that differ just in the upper 32 bits still start
    // different sequences.
    std::seed_seq seq{uint32_t(seed), uint32_t(seed >> 32)};
    std::mt19937 rng(seq);
    const auto draw = [&rng](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(rng);
    };
    QString s;
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        int first = draw(4);
        // Outcome digits are 0, 1 and 3; drawing again on 2 keeps the three equally likely.
        while (first == 2) {
            first = draw(4);
        }
        QString item(QChar(u'0' + first));
        for (int i = 0; i < 2; ++i) {
            const int extra = draw(3);
            const QChar c(u'0' + extra);
            // A draw of 2 adds nothing and a repeated digit is skipped, so an item has one to
            // three digits. First 3 with extras 0 and 2 becomes (30); first 1 with extras 1 and 2
            // stays 1.
            if (extra < 2 && !item.contains(c)) {
                item.append(c);
            }
        }
        s += item.size() > 1 ? u'(' + item + u')' : item;
    }
    return s;
}
