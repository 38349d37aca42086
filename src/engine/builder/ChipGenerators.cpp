// The generators of the bet modes that walk subsets of the match positions or the bets of the
// compound: full permutation, banker and drag, water filling, banker permutation, conversion to
// fewer matches and stacking.

#include <QStringList>

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/builder/BetBlock.h"
#include "engine/builder/Chip.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/LotFuncBase.h"
#include "engine/model/PackedLine.h"
#include "engine/stream/ChipStream.h"

namespace {

    TBinChipF masksOf(const QString& text)
    {
        TBinChipF m{};
        TAChipFunc::TextToMasks(text, m);
        return m;
    }

    // The outcome of one character of a bet text.
    uint8_t charMask(QChar c)
    {
        return c == u'*' ? CurLotDef::AllOutcomesMask : CurLotDef::charToMask(c.unicode());
    }

    // A group condition: the matches (or outcomes) of the group and the range of hits on them.
    struct GroupRange
    {
        // Each mode fills one of the two forms: stacking uses packed, with 4 bits per match, and
        // grouped banker and drag uses bits, with bit k for match k + 1. The limits min and max
        // are both inclusive.
        uint64_t packed = 0;
        uint32_t bits = 0;
        int min = 0;
        int max = 0;
    };

    using RangeParser = bool (*)(QStringView text, int maxChars, int& min, int& max);

    // The groups of settings "pattern:min-max;...": fill(pattern, group) reads the pattern. False
    // when an item has no colon or a bad range.
    template <typename Fill>
    bool parseGroups(const QString& settings, RangeParser parseRange, std::vector<GroupRange>& groups, Fill fill)
    {
        // Blank items are skipped, so a trailing ";" does no harm, and blank settings give true
        // with no groups. The caller decides what an empty list means.
        for (const QString& item : settings.split(u';')) {
            if (item.trimmed().isEmpty()) {
                continue;
            }
            const qsizetype colon = item.indexOf(u':');
            GroupRange g;
            if (colon < 0 || !parseRange(QStringView(item).mid(colon + 1), 10, g.min, g.max)) {
                return false;
            }
            // Called only after the range was read; it receives the text before the first colon.
            // When a later item fails, the groups read so far stay in the vector.
            fill(QStringView(item).left(colon), g);
            groups.push_back(g);
        }
        return true;
    }

} // namespace

// With no limit on the number of bits, the rows together cover the whole compound. A match with
// picks 310 splits into 3 and 10, so its two choices give 1 + 2 = 3 outcomes and none twice.
int64_t TChip::FullPermutation()
{
    return WriteBankerRows(
        masksOf(TAChipFunc::FirstChoices(Compound)), masksOf(TAChipFunc::OtherChoices(Compound)), 0, MatchCount);
}

// Walks the subsets j of positions that take their first outcome, while the rest take their other
// outcomes. The plain mode limits the bits of j as a whole; the grouped mode requires every
// group's own count to be in range.
int64_t TChip::BankerDrag()
{
    if (!ValidateSettings(Entry())) {
        return -1;
    }
    const bool grouped = BetMode == ChipMode::GroupBankerDrag;
    int low = 0;
    int high = 0;
    std::vector<GroupRange> groups;
    if (!grouped) {
        if (!ParseRange(BetSettings, 2, low, high)) {
            LastError = SettingsErrorText();
            return -1;
        }
        // Matches with one outcome and matches outside the bet always take their banker outcome.
        low += Entry().unselCount;
        // Those fixed positions are counted in j as well. With a range of 1-2 and unselCount 3, j
        // must have 4 to 5 bits.
        high += Entry().unselCount;
    } else {
        const bool parsed =
            parseGroups(BetSettings, &TChip::ParseRange, groups, [](QStringView pattern, GroupRange& g) {
                TMatchFlags flags{};
                TLotFuncBase::FlagStrToFlags(pattern, flags);
                for (int k = 0; k < CurLotDef::MatchCount; ++k) {
                    // Uses the same bit order as j below, so that j & g.bits leaves exactly the
                    // group's banker positions.
                    g.bits |= flags[size_t(k)] ? 1u << k : 0u;
                }
            });
        if (!parsed) {
            LastError = SettingsErrorText();
            return -1;
        }
        // No group is not read as "no condition": the run ends with 0 bets and Execute leaves the
        // list alone.
        if (groups.empty()) {
            return 0;
        }
    }

    const TBinChipF first = masksOf(TAChipFunc::FirstChoices(Compound));
    const TBinChipF other = masksOf(TAChipFunc::OtherChoices(Compound));
    const int n = std::clamp(MatchCount, 0, CurLotDef::MatchCount);
    // Positions with a real choice. With n = 14 and other outcomes only at matches 1 and 3, this
    // is 5, forced is 16378, and the walk visits 4 subsets instead of 16384.
    uint32_t otherBits = 0;
    for (int k = 0; k < n; ++k) {
        otherBits |= other[k] != 0 ? 1u << k : 0u;
    }
    // A drag position needs drag outcomes; a banker position takes the first outcome as it is.
    const uint32_t forced = ((1u << n) - 1) & ~otherBits;
    const uint32_t free = otherBits;

    TBetBlock block;
    int64_t total = 0;
    int64_t compounds = 0;
    int64_t step = 0;
    // Steps to the next larger subset of free through the unsigned borrow: for free = 5 the values
    // are 0, 1, 4, 5. The end test sits at the bottom because sub = free must still be used and
    // the step after it wraps to 0. With free = 0 the body runs once.
    for (uint32_t sub = 0;; sub = (sub - free) & free) {
        const uint32_t j = forced | sub;
        bool used;
        if (grouped) {
            used = std::all_of(groups.begin(), groups.end(), [j](const GroupRange& g) {
                const int bits = std::popcount(j & g.bits);
                return bits >= g.min && bits <= g.max;
            });
        } else {
            const int bits = std::popcount(j);
            used = bits >= low && bits <= high;
        }
        if (used) {
            // Positions from n on keep this value; those below n are chosen in the loop.
            TBinChipF row = first;
            for (int k = 0; k < n; ++k) {
                row[k] = ((j >> k) & 1u) ? first[k] : other[k];
            }
            const int64_t bets = TAChipFunc::BetCount(row);
            block.Append(row);
            total += bets;
            // Only rows of more than one bet count as compounds.
            compounds += bets > 1 ? 1 : 0;
        }
        // Rejected subsets count as steps too, so a strict range cannot delay the look at the stop
        // flag. Returning here drops the block before anything reaches the output.
        if (++step % 1024 == 0 && Cancelled()) {
            return -1;
        }
        if (sub == free) {
            break;
        }
    }
    return flush(block, compounds, total);
}

// Settings read "banker outcomes:min-max", the range being how many matches take their banker
// outcome. With picks 310 and banker 3 a match takes either 3 or 10. A match without a banker can
// only take the second set, and one whose picks are all bankers only the first.
int64_t TChip::CompoundBankerDrag()
{
    const qsizetype colon = BetSettings.indexOf(u':');
    int low = 0;
    int high = 0;
    if (colon < 0 || !ParseRange(QStringView(BetSettings).mid(colon + 1), 2, low, high)) {
        LastError = SettingsErrorText();
        return -1;
    }
    const TBinChipF banker = masksOf(BetSettings.left(colon));
    return WriteBankerRows(banker, TAChipFunc::SubtractMasks(CompoundMasks(), banker), low, high);
}

int64_t TChip::WaterFill()
{
    const TBinChipF m = CompoundMasks();
    int low = 0;
    int high = 0;
    if (BetMode == ChipMode::StandardWaterFill) {
        if (!ParseRange(BetSettings, 2, low, high)) {
            LastError = SettingsErrorText();
            return -1;
        }
        // The outcomes not picked, at the matches of the bet.
        const TBinChipF rest = TAChipFunc::XorMasks(m, TAChipFunc::FillAllMasks(), false);
        // low to high matches take a picked outcome and the others take what was not picked: picks
        // 31 leave 0. A match with all three outcomes picked has nothing left over and always
        // counts as picked.
        return WriteBankerRows(m, rest, low, high);
    }
    const qsizetype colon = BetSettings.indexOf(u':');
    if (colon < 0 || !ParseRange(QStringView(BetSettings).mid(colon + 1), 2, low, high)) {
        LastError = SettingsErrorText();
        return -1;
    }
    // Between low and high matches take the cold outcomes: the others keep the picked ones.
    const int selected = Entry().selCount;
    // The limits swap places because the core counts the matches that keep their picks. With 14
    // selected matches and a range of 2-4 cold ones, 10 to 12 keep them. A negative lower limit is
    // clamped by the core.
    return WriteBankerRows(m, masksOf(BetSettings.left(colon)), selected - high, selected - low);
}

// Splits each match into its picks without the banker outcome (bit 1) and the banker outcome alone
// (bit 0). With 14 picked matches, the upper limit of 13 bits leaves out just the subset in which
// no match takes the banker.
int64_t TChip::BankerPermutation()
{
    const TBinChipF m = CompoundMasks();
    TBinChipF banker{};
    // The first two characters name the banker, applied to every match alike.
    TAChipFunc::CommaTextToSameMasks(BetSettings.left(2), banker);
    TBetBlock block;
    int64_t bets = writeBankerRows(block,
                                   TAChipFunc::SubtractMasks(m, banker),
                                   TAChipFunc::AndMasks(m, banker),
                                   0,
                                   std::clamp(MatchCount, 0, CurLotDef::MatchCount) - 1);
    if (bets < 0) {
        return bets;
    }
    if (BetSettings.size() > 2) {
        // Only the bets that hold every digit of the settings somewhere.
        const uint8_t required = TAChipFunc::DigitStrToBits(BetSettings);
        int64_t kept = 0;
        for (int64_t i = 0; i < block.Count(); ++i) {
            const uint8_t* line = block.Line(i);
            uint8_t all = 0;
            for (int k = 0; k < CurLotDef::MatchCount; ++k) {
                all |= line[k];
            }
            if ((all & required) == required) {
                // Compacts the block in place. kept never passes i, so only lines already examined
                // are overwritten; when both are equal the copy is skipped, as memcpy must not be
                // given overlapping ranges.
                if (kept != i) {
                    std::memcpy(block.Line(kept), line, TBetBlock::LineSize);
                }
                ++kept;
            }
        }
        block.Truncate(kept);
        bets = kept;
    }
    return flush(block, 0, bets);
}

// Writes one row for each choice of the given number of matches among the picked ones, the other
// matches left empty. Picking 9 out of 14 gives 2002 rows.
int64_t TChip::PermuteConvert()
{
    int matches = 0;
    if (!ParseInt(BetSettings, matches) || matches < 1) {
        LastError = SettingsErrorText();
        return -1;
    }
    // More matches than there are is treated as an empty result, not as a settings error.
    if (matches > CurLotDef::MatchCount) {
        return 0;
    }
    const TBinChipF m = CompoundMasks();
    int used = 0;
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        // Bit order is reversed here against the other generators, to suit ListPositionSets: match
        // 1 is bit 13 (8192) and match 14 is bit 0. With fewer picked matches than asked for, no
        // set is found and the block stays empty.
        used |= m[k] != 0 ? 1 << (CurLotDef::MatchCount - 1 - k) : 0;
    }
    TArrArrFlag sets;
    ListPositionSets(sets, uint8_t(matches), used, 0);
    TBetBlock block;
    block.Reserve(int64_t(sets.size()));
    int64_t total = 0;
    int64_t compounds = 0;
    for (const TArrFlag& f : sets) {
        TBinChipF row{};
        for (int k = 0; k < CurLotDef::MatchCount; ++k) {
            // The flags start at index 1, hence k + 1.
            row[k] = f[size_t(k) + 1] ? m[k] : 0;
        }
        const int64_t bets = TAChipFunc::BetCount(row);
        block.Append(row);
        total += bets;
        compounds += bets > 1 ? 1 : 0;
        if (total > TChipStreamBase::MaxCount) {
            break; // flush refuses it with the message
        }
    }
    return flush(block, compounds, total);
}

namespace {

    // The single bets of a compact bet text, the first bracket group changing slowest, filtered by
    // the hits on each group.
    class StackWalk
    {
    public:
        StackWalk(const std::vector<GroupRange>& groups, TBetBlock& block)
            : m_groups(groups)
            , m_block(block)
        {
        }

        // The options of each position as the compact text gives them: a bracket group its
        // characters (blanks skipped), any other character itself.
        void parse(QStringView text)
        {
            int pos = 0;
            uint8_t last = 0;
            for (qsizetype i = 0; i < text.size() && pos < CurLotDef::MatchCount; ++i) {
                const QChar c = text[i];
                std::vector<uint8_t>& options = m_options[size_t(pos)];
                if (c == u'(') {
                    // Leaves i on the closing bracket, which the outer loop then steps over; an
                    // unclosed group runs to the end of the text. An empty group leaves its
                    // position without options, so the walk writes nothing.
                    for (++i; i < text.size() && text[i] != u')'; ++i) {
                        if (text[i] != u' ') {
                            options.push_back(charMask(text[i]));
                        }
                    }
                } else if (c == u'#' || c == u'*' || (c >= u'0' && c <= u'3')) {
                    last = charMask(c);
                    options.push_back(last);
                } else {
                    // Any other character takes a position too and repeats the last mask read
                    // outside brackets, or 0 before the first one.
                    options.push_back(last);
                }
                ++pos;
            }
            for (; pos < CurLotDef::MatchCount; ++pos) {
                // A short text still needs one option per position: with an empty list the walk
                // would never reach a leaf.
                m_options[size_t(pos)].push_back(0);
            }
        }

        // An upper bound, since the group conditions may drop lines. The cap is tested after every
        // factor, which keeps the product from overflowing. A text with groups (310) and (31) and
        // 12 single picks gives 6.
        int64_t leaves() const
        {
            int64_t n = 1;
            for (const auto& o : m_options) {
                n *= int64_t(o.size());
                if (n > TChipStreamBase::MaxCount) {
                    return TChipStreamBase::MaxCount;
                }
            }
            return n;
        }

        // False when cancel stopped it.
        template <typename Stop> bool run(Stop stop)
        {
            return walk(0, 0, stop);
        }

        int64_t written() const
        {
            return m_written;
        }

    private:
        // Depth k fixes match k + 1. The packed form grows along the path, so a leaf can test the
        // groups without packing the line again. Sibling options overwrite the same m_line entry,
        // so nothing has to be undone on the way back.
        template <typename Stop> bool walk(int k, uint64_t packed, Stop& stop)
        {
            if (k == CurLotDef::MatchCount) {
                for (const GroupRange& g : m_groups) {
                    const int hits = PackedLine::sharedMatches(g.packed, packed);
                    if (hits < g.min || hits > g.max) {
                        // True means "go on", not "written": false is kept for a stop and ends the
                        // whole walk.
                        return true;
                    }
                }
                m_block.Append(m_line.data());
                ++m_written;
                return true;
            }
            // The look happens at depth 8. With three options at each of the last six matches, 729
            // leaves lie between two looks.
            if (k == TChip::WalkCancelDepth && stop()) {
                return false;
            }
            for (const uint8_t mask : m_options[size_t(k)]) {
                m_line[size_t(k)] = mask;
                // Widened before the shift, because match 14 occupies bits 52 to 55.
                if (!walk(k + 1, packed | (uint64_t(mask & 0x0F) << (4 * k)), stop)) {
                    return false;
                }
            }
            return true;
        }

        // Both references belong to the caller and must outlive the walk.
        const std::vector<GroupRange>& m_groups;
        TBetBlock& m_block;
        std::array<std::vector<uint8_t>, CurLotDef::MatchCount> m_options;
        TBinChipF m_line{};
        int64_t m_written = 0;
    };

} // namespace

int64_t TChip::Stacking()
{
    std::vector<GroupRange> groups;
    // Character 3k + l of the pattern puts the l-th outcome of match k + 1, as the user wrote it,
    // into the group.
    const bool parsed =
        parseGroups(BetSettings, &TChip::ParseRange, groups, [this](QStringView pattern, GroupRange& g) {
            TBinChipF masks{};
            for (int k = 0; k < CurLotDef::MatchCount; ++k) {
                // value() gives an empty item beyond the end of the list, so a short compound adds
                // nothing to the group. MatchItems must already be filled, which PrepareCompound
                // does before the generator runs.
                const QString matchItem = MatchItems.value(k);
                for (int l = 0; l < 3; ++l) {
                    // Character 4, for example, is k = 1 and l = 1: the second outcome of match 2.
                    // Patterns shorter than 42 characters leave the rest out of the group.
                    const qsizetype at = 3 * k + l;
                    if (at < pattern.size() && pattern[at] == u'Y' && l < matchItem.size()) {
                        masks[size_t(k)] |= charMask(matchItem[l]);
                    }
                }
            }
            g.packed = PackedLine::fromMasks(masks);
        });
    if (!parsed) {
        LastError = SettingsErrorText();
        return -1;
    }

    TBetBlock block;
    // Without groups every leaf passes, so all bets of the text are written.
    StackWalk walk(groups, block);
    // The bets come from the entry's chipText; the compound only supplies the outcomes the group
    // patterns refer to.
    walk.parse(Entry().chipText);
    // Reserves at most 4194304 lines up front, as the conditions may keep far fewer than leaves()
    // allows for.
    block.Reserve(std::min<int64_t>(walk.leaves(), int64_t(1) << 22));
    if (!walk.run([this] {
            return Cancelled();
        })) {
        return -1;
    }
    // Each line counts as one bet, so there are no compounds to report.
    return flush(block, 0, walk.written());
}
