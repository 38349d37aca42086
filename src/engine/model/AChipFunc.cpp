/*
 * Converts a bet of up to 14 matches between its text forms, compact "(31)0" and comma "31,0", and
 * arrays with one mask or digit per match, then derives counts, checks and set operations. A comma
 * in the text decides which of two parsers fills the masks; both are templates, so UTF-16 and byte
 * views follow the same rules. The text-side counts and lists take another path: the text is
 * brought to comma form and split into items. No mutable state is shared, but the parsers write
 * only the positions they reach, so the caller's array must be initialised first when the rest
 * matters.
 */
#include "engine/model/AChipFunc.h"

#include <bit>

#include "engine/model/CurLotDef.h"

namespace {

    using namespace CurLotDef;

    // Keeps a mask within 0..15 so that it can index the 16 nibble values of the lookup tables;
    // higher bits are dropped, so 0x13 reads as 3.
    inline uint8_t low4(uint8_t mask)
    {
        return mask & 0x0F;
    }

    inline char16_t at(QStringView s, qsizetype i)
    {
        return s[i].unicode();
    }

    inline char16_t at(QByteArrayView s, qsizetype i)
    {
        // Without the cast a byte from 0x80 up could be sign-extended where char is signed: 0xE9
        // would become 0xFFE9 instead of 0x00E9.
        return static_cast<unsigned char>(s[i]);
    }

    template <typename View> bool holdsComma(View text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (at(text, i) == u',') {
                return true;
            }
        }
        return false;
    }

    // Compact parser: outside a group "#", "*" and a digit each write one position; a group "(...)"
    // writes the union of its outcomes. Any other character repeats the last single value read.
    template <typename View> void parseCompact(View text, TBinChipF& m)
    {
        int pos = 0;
        bool inGroup = false;
        uint8_t group = 0;
        // Lives across groups and positions, so a repeat can take its value from an earlier match.
        // It starts at 0, so an unknown character at the very start writes an empty mask.
        uint8_t last = 0;
        for (qsizetype i = 0; i < text.size() && pos < MatchCount; ++i) {
            const char16_t c = at(text, i);
            uint8_t value;
            bool single = true;
            if (c == u'(') {
                inGroup = true;
                group = 0;
                continue;
            }
            // Only a ")" that closes a group ends up here. Outside a group it falls through to the
            // repeat branch below.
            if (inGroup && c == u')') {
                m[pos++] = group;
                inGroup = false;
                continue;
            }
            if (c == u'#') {
                value = 0;
            } else if (c == u'*') {
                // Within a group the value is combined by OR like any other, so "(*1)" gives the
                // same mask as "*".
                value = AllOutcomesMask;
            } else if (c >= u'0' && c <= u'3') {
                value = charToMask(c);
            } else {
                // The repeated value is not stored again, and inside a group the repeat changes
                // the union only if the last value came from before the group. "3-" gives two
                // positions with the mask of 3.
                value = last;
                single = false;
            }
            if (single) {
                last = value;
            }
            if (inGroup) {
                group |= value;
            } else {
                m[pos++] = value;
            }
        }
    }

    // Collects the outcomes of one item in a set and writes it at each comma. "31,,0" gives the
    // union of 3 and 1, then an empty mask, then 0. Characters without a meaning here, blanks and
    // brackets among them, are ignored rather than repeated.
    template <typename View> void parseComma(View text, TBinChipF& m)
    {
        int pos = 0;
        uint8_t set = 0;
        for (qsizetype i = 0; i < text.size() && pos < MatchCount; ++i) {
            const char16_t c = at(text, i);
            if (c == u'#') {
                // Drops what the item has gathered so far, so "3#1" leaves only the outcome 1.
                set = 0;
            } else if (c == u'*') {
                set = AllOutcomesMask;
            } else if (c >= u'0' && c <= u'3') {
                set |= charToMask(c);
            } else if (c == u',') {
                m[pos++] = set;
                set = 0;
            }
        }
        // The last item has no comma after it and is written here. Position 0 is therefore always
        // written, even for an empty text; a text ending in a comma also clears the position after
        // it. With 14 commas or more there is no room left and the rest is ignored.
        if (pos < MatchCount) {
            m[pos] = set;
        }
    }

    // Lines as a string list sets them from a text: a trailing separator makes no empty last line.
    QStringList splitItems(const QString& comma)
    {
        // Splitting an empty string gives one empty item, which the check below removes, so an
        // empty text has no lines. Just one trailing item goes: "3,," keeps "3" and an empty
        // second item.
        QStringList items = comma.split(u',');
        if (!items.isEmpty() && items.constLast().isEmpty()) {
            items.removeLast();
        }
        return items;
    }

    QString commaOf(QStringView text)
    {
        return TAChipFuncBase::CompactToCommaText(text);
    }

    // Counts of bets stop growing here: a text of millions of characters would otherwise overflow
    // the product, and no bet text comes near it (4^14 is below 2^29).
    constexpr int64_t BetCountCap = int64_t(1) << 40;

    // Multiplies without overflow by comparing against the cap divided by the factor before the
    // product is formed. Once at the cap the product stays there, except that a factor of 0 still
    // brings it down to 0.
    int64_t timesCapped(int64_t product, qsizetype factor)
    {
        if (factor <= 0 || product == 0) {
            return 0;
        }
        return product > BetCountCap / factor ? BetCountCap : product * factor;
    }

    // Where the group structure of a compact text differs from what the parser reads: a "(" inside
    // a group (the parser starts the group again, losing what it held), a ")" outside one (the
    // parser writes a position for it), a group left open (the parser never writes it) or an empty
    // group (a position the items do not show when it comes last). Empty when the groups are sound.
    QString groupError(QStringView text)
    {
        // Index of the bracket that is currently open, or -1 outside a group. Keeping the index
        // rather than a flag lets the final message point at the bracket that was never closed.
        qsizetype open = -1;
        // Number of matches finished so far: a group counts once, when it closes, and a character
        // outside a group counts by itself. In "3()" it is 1 at the ")", so the message names
        // match 2.
        int item = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'(') {
                if (open >= 0) {
                    return QStringLiteral(" 中第 %1 个字符“(”出现在括号内！").arg(i + 1);
                }
                open = i;
            } else if (c == u')') {
                if (open < 0) {
                    return QStringLiteral(" 中第 %1 个字符“)”没有对应的“(”！").arg(i + 1);
                }
                if (open == i - 1) {
                    return QStringLiteral(" 中第 %1 场结果()错误！").arg(item + 1);
                }
                open = -1;
                ++item;
            } else if (open < 0) {
                ++item;
            }
        }
        if (open >= 0) {
            return QStringLiteral(" 中第 %1 个字符“(”没有对应的“)”！").arg(open + 1);
        }
        return QString();
    }

} // namespace

// ---------------------------------------------------------------- TAChipFuncBase

TArrFlag TAChipFuncBase::IntToFlags(uint32_t value)
{
    // With 15 flags the first one is the most significant: value 1 sets only f[14], and 0x4000
    // sets only f[0]. This is the same order in which FlagStrToBits reads a 15-character string.
    TArrFlag f{};
    for (int i = 0; i <= 14; ++i) {
        f[i] = (value >> (14 - i)) & 1u;
    }
    return f;
}

// The comma is the sole criterion, so a lone item such as "31" is read as two matches, not as one
// match with two outcomes. A caller that knows it has comma text should call CommaTextToMasks
// directly.
void TAChipFuncBase::TextToMasks(QStringView text, TBinChipF& m)
{
    if (holdsComma(text)) {
        TAChipFunc::CommaTextToMasks(text, m);
    } else {
        TAChipFunc::CompactToMasks(text, m);
    }
}

void TAChipFuncBase::TextToMasks(QByteArrayView text, TBinChipF& m)
{
    if (holdsComma(text)) {
        TAChipFunc::CommaTextToMasks(text, m);
    } else {
        TAChipFunc::CompactToMasks(text, m);
    }
}

QString TAChipFuncBase::MasksToText(const TBinChipF& m)
{
    return TAChipFunc::MasksToCompact(m);
}

int TAChipFuncBase::BitCount(uint32_t value)
{
    return std::popcount(value);
}

// Writes a comma after each single character outside a group and after each closing bracket, then
// cuts the final one: "(31)0" grows to "31,0," and ends as "31,0". Characters that are neither
// digits, brackets, "#" nor "*" are left out, whereas parseCompact repeats a value for them, so
// items and masks line up only for a text that CheckText accepts.
QString TAChipFuncBase::CompactToCommaText(QStringView text)
{
    // Text that already holds a comma passes through unchanged, which lets commaOf accept both
    // forms.
    if (text.contains(u',')) {
        return text.toString();
    }
    QString r;
    r.reserve(text.size() * 2);
    bool inGroup = false;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'#' || c == u'*' || ch.isDigit()) {
            r.append(ch);
            if (!inGroup) {
                r.append(u',');
            }
        } else if (c == u'(') {
            inGroup = true;
        } else if (c == u')') {
            r.append(u',');
            inGroup = false;
        }
    }
    if (r.size() >= 2) {
        r.chop(1);
    }
    return r;
}

// Reverses CompactToCommaText: "31,,0" becomes "(31)#0". The empty item has to become "#", because
// dropping it would move each later match one place forward. A text without a comma is taken to be
// compact already.
QString TAChipFuncBase::CommaToCompactText(QStringView text)
{
    if (!text.contains(u',')) {
        return text.toString();
    }
    QString r;
    const auto items = text.split(u',');
    for (QStringView item : items) {
        item = item.trimmed();
        if (item.isEmpty()) {
            r.append(u'#');
        } else if (item.size() >= 2) {
            r.append(u'(').append(item).append(u')');
        } else {
            r.append(item);
        }
    }
    return r;
}

// Builds the form that SplitTexts takes apart. With a blank second part no " + " is written, so
// the first part stands alone.
QString TAChipFuncBase::JoinTexts(QStringView a, QStringView b)
{
    QString r = a.trimmed().toString();
    const QStringView tb = b.trimmed();
    if (!tb.isEmpty()) {
        r.append(QStringLiteral(" + ")).append(tb);
    }
    return r;
}

// The outputs are left untouched when the result is false. Without a "+" the second part is
// cleared, so no value from an earlier call survives. Only the first "+" separates; later ones
// stay in b.
bool TAChipFuncBase::SplitTexts(QStringView s, QString& a, QString& b)
{
    if (s.trimmed().isEmpty()) {
        return false;
    }
    const qsizetype plus = s.indexOf(u'+');
    if (plus < 0) {
        a = s.trimmed().toString();
        b.clear();
    } else {
        a = s.left(plus).trimmed().toString();
        b = s.mid(plus + 1, 500).trimmed().toString();
    }
    return true;
}

int TAChipFuncBase::FlagStrToBits(QStringView s)
{
    int bits = 0;
    for (QChar c : s) {
        // Shifting before the test gives each character its own place, set or not: "Y0Y" runs
        // through 1, 2 and 5.
        bits <<= 1;
        if (c == u'1' || c == u'Y') {
            bits |= 1;
        }
    }
    return bits;
}

// ---------------------------------------------------------------- TAChipFunc

TBinChipF TAChipFunc::ClearMasks()
{
    return TBinChipF{};
}

TBinChipF TAChipFunc::TextMasks(QStringView text)
{
    TBinChipF m = ClearMasks();
    TextToMasks(text, m);
    return m;
}

// Any character other than "1" and "3" becomes 0, "#" included, so a skipped match cannot be told
// from outcome 0 afterwards: "3#1" gives 3, 0, 1.
void TAChipFunc::StrToDigits(QStringView s, TBinChipD& d)
{
    const qsizetype n = std::min<qsizetype>(s.size(), MatchCount);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        d[i] = (c == u'1') ? 1 : (c == u'3') ? 3 : 0;
    }
}

// Starts with "#" everywhere and overwrites only the digits 0, 1 and 3; a 2 or the skip digit 9
// therefore shows as "#".
QString TAChipFunc::DigitsToStr(const TBinChipD& d)
{
    QString s(MatchCount, u'#');
    for (int k = 0; k < MatchCount; ++k) {
        if (d[k] == 0 || d[k] == 1 || d[k] == 3) {
            s[k] = QChar(u'0' + d[k]);
        }
    }
    return s;
}

QString TAChipFunc::MasksToCompact(const TBinChipF& m)
{
    QString s;
    s.reserve(MatchCount * 3);
    for (uint8_t mask : m) {
        s.append(QLatin1StringView(CompactItems[low4(mask)]));
    }
    return s;
}

void TAChipFunc::CompactToMasks(QStringView text, TBinChipF& m)
{
    parseCompact(text, m);
}

void TAChipFunc::CompactToMasks(QByteArrayView text, TBinChipF& m)
{
    parseCompact(text, m);
}

QString TAChipFunc::MasksToCommaText(const TBinChipF& m)
{
    QString s;
    s.reserve(MatchCount * 3);
    for (int k = 0; k < MatchCount; ++k) {
        if (k > 0) {
            s.append(u',');
        }
        s.append(QLatin1StringView(CommaItems[low4(m[k])]));
    }
    return s;
}

void TAChipFunc::CommaTextToMasks(QStringView text, TBinChipF& m)
{
    parseComma(text, m);
}

void TAChipFunc::CommaTextToMasks(QByteArrayView text, TBinChipF& m)
{
    parseComma(text, m);
}

// Lossy for a match with several outcomes, since one digit has to stand for the whole mask; see
// MaskToDigit.
TBinChipD TAChipFunc::MasksToDigits(const TBinChipF& m)
{
    TBinChipD d;
    for (int k = 0; k < MatchCount; ++k) {
        d[k] = MaskToDigit(m[k]);
    }
    return d;
}

TBinChipF TAChipFunc::DigitsToMasks(const TBinChipD& d)
{
    TBinChipF m;
    for (int k = 0; k < MatchCount; ++k) {
        // The range check guards the table index, and it is what turns the skip digit 9 into an
        // empty mask.
        m[k] = d[k] <= 3 ? DigitToMask[d[k]] : 0;
    }
    return m;
}

TStrArrayChip TAChipFunc::TextToStrArray(QStringView text)
{
    return TextToLines(text);
}

QStringList TAChipFunc::TextToLines(QStringView text)
{
    return splitItems(commaOf(text));
}

int64_t TAChipFunc::BetCount(const TBinChipF& m)
{
    int64_t n = 1;
    for (uint8_t mask : m) {
        // Skipped matches are left out of the product instead of multiplying it. Masks with 2, 0
        // and 1 outcomes give 2.
        if (mask != 0) {
            n *= BitCounts[low4(mask)];
        }
    }
    return n;
}

// Works on characters, not masks: "310,1,31" gives 3 * 1 * 2 = 6. An item "#" has length 1 and
// leaves the product alone, while an empty item makes it 0 and ends the loop.
int64_t TAChipFunc::TextBetCount(QStringView text)
{
    int64_t n = 1;
    const TStrArrayChip items = TextToStrArray(text);
    for (const QString& item : items) {
        n = timesCapped(n, QStringView(item).trimmed().size());
        if (n == 0) {
            break;
        }
    }
    return n;
}

// Unlike BetCount, this feeds the table count of an empty mask into the product as well, so the
// two can differ for a bet that skips matches.
QString TAChipFunc::MasksSummary(const TBinChipF& m)
{
    int sum = 0;
    int64_t product = 1;
    for (uint8_t mask : m) {
        sum += BitCounts[low4(mask)];
        product *= BitCounts[low4(mask)];
    }
    return QStringLiteral("选号个数 %1，共 %2 注").arg(sum).arg(product);
}

QString TAChipFunc::TextSummary(QStringView text)
{
    int triples = 0;
    int doubles = 0;
    int64_t product = 1;
    const TStrArrayChip items = TextToStrArray(text);
    for (const QString& item : items) {
        const qsizetype len = QStringView(item).trimmed().size();
        if (len == 3) {
            ++triples;
        } else if (len == 2) {
            ++doubles;
        }
        // The loop runs on even after the product is 0, because the triples and doubles of later
        // items still have to be counted. "310,31,0" gives one triple, one double and 6 bets.
        product = timesCapped(product, len);
    }
    return QStringLiteral("%1 个三选，%2 个双选，共 %3 注").arg(triples).arg(doubles).arg(product);
}

bool TAChipFunc::HasOutcome(QStringView text)
{
    for (const QChar c : text) {
        if (c == u'0' || c == u'1' || c == u'3' || c == u'*') {
            return true;
        }
    }
    return false;
}

// Runs two passes per match: first the entry's characters that the item also holds, then the
// item's remaining ones. Entry "13" and item "310" give "13" and then "130". Since both passes
// test what is already placed, a duplicate character appears once.
QString TAChipFunc::OrderLikeEntry(QStringView commaText, QStringView entryText)
{
    const QStringList entry = TextToLines(entryText);
    QStringList items = TextToLines(commaText);
    for (qsizetype k = 0; k < items.size() && k < entry.size(); ++k) {
        QString ordered;
        for (const QChar c : entry[k]) {
            if (items[k].contains(c) && !ordered.contains(c)) {
                ordered += c;
            }
        }
        // Iterating the string as const keeps Qt from detaching it, which a plain range loop over
        // a shared QString would do.
        for (const QChar c : std::as_const(items[k])) {
            if (!ordered.contains(c)) {
                ordered += c;
            }
        }
        items[k] = ordered;
    }
    return items.join(u',');
}

QString TAChipFunc::EntrySummary(QStringView text)
{
    return HasOutcome(text) ? TextSummary(text) : QStringLiteral("0 个三选，0 个双选，共 0 注");
}

TBinChipF TAChipFunc::FillAllMasks()
{
    TBinChipF m;
    m.fill(AllOutcomesMask);
    return m;
}

// Only the first item of the text counts. Copying from m[0] is sound because parseComma writes
// that position for every text.
void TAChipFunc::CommaTextToSameMasks(QStringView text, TBinChipF& m)
{
    CommaTextToMasks(text, m);
    for (int k = 1; k < MatchCount; ++k) {
        m[k] = m[0];
    }
}

TBinChipF TAChipFunc::OrMasks(const TBinChipF& a, const TBinChipF& b)
{
    TBinChipF r;
    for (int k = 0; k < MatchCount; ++k) {
        r[k] = a[k] | b[k];
    }
    return r;
}

// The XOR with the full mask inverts b within the valid outcomes, so the AND keeps just those b
// does not hold.
TBinChipF TAChipFunc::SubtractMasks(const TBinChipF& a, const TBinChipF& b)
{
    TBinChipF r;
    for (int k = 0; k < MatchCount; ++k) {
        r[k] = a[k] & (b[k] ^ AllOutcomesMask);
    }
    return r;
}

TBinChipF TAChipFunc::AndMasks(const TBinChipF& a, const TBinChipF& b)
{
    TBinChipF r;
    for (int k = 0; k < MatchCount; ++k) {
        r[k] = a[k] & b[k];
    }
    return r;
}

// The result has one entry per input item, so indexes stay aligned: "31" gives "0" and "310" gives
// an empty string. A match without a choice, "#" or empty, gives an empty string too, unless
// includeEmpty asks for all of "013".
TStrArrayChip TAChipFunc::MissingOutcomes(const TStrArrayChip& items, bool includeEmpty)
{
    TStrArrayChip r;
    r.reserve(items.size());
    for (const QString& item : items) {
        if ((item != QLatin1StringView("#") && !item.isEmpty()) || includeEmpty) {
            QString rest = QStringLiteral("013");
            for (QChar c : item) {
                rest.remove(c);
            }
            r.append(rest);
        } else {
            r.append(QString());
        }
    }
    return r;
}

// FirstChoices and OtherChoices split each match in two: "310,1" gives "3,1" here and "10,#"
// there. The order of characters within an item decides which one is first, and OrderLikeEntry can
// set that order beforehand.
QString TAChipFunc::FirstChoices(QStringView text)
{
    QStringList firsts;
    const TStrArrayChip items = TextToStrArray(text);
    for (const QString& item : items) {
        firsts.append(item.left(1));
    }
    return firsts.join(u',');
}

QString TAChipFunc::OtherChoices(QStringView text)
{
    QStringList others;
    const TStrArrayChip items = TextToStrArray(text);
    for (const QString& item : items) {
        // An item with a single choice has nothing left, and "#" marks the match as skipped.
        others.append(item.size() == 1 ? QStringLiteral("#") : item.mid(1));
    }
    return others.join(u',');
}

// The checks run from characters to groups to items, and each relies on the one before: item
// counts mean something only once stray characters and unsound groups are ruled out. A comma is
// not an allowed character, so only compact text can pass.
QString TAChipFunc::CheckText(QStringView text, int matchCount)
{
    static const QString allowed = QStringLiteral("#()*013");
    for (QChar c : text) {
        if (!allowed.contains(c)) {
            return text.toString() + QStringLiteral(" 包含非法字符：") + c;
        }
    }
    const QString groups = groupError(text);
    if (!groups.isEmpty()) {
        return text.toString() + groups;
    }
    const TStrArrayChip items = TextToStrArray(text);
    // A matchCount of 0 or less stands for the full 14. A text may have either the expected number
    // of items or 14: with matchCount 9, both 9 and 14 items pass.
    const int expected = matchCount <= 0 ? MatchCount : matchCount;
    // More than 14 items never pass: the parser ignores every item after the 14th.
    if ((items.size() != expected && items.size() != MatchCount) || items.size() > MatchCount) {
        return text.toString() + QStringLiteral(" 包含 ") + QString::number(items.size()) +
               QStringLiteral(" 场比赛结果！");
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        if (item.isEmpty() || item.size() > 4) {
            return text.toString() + QStringLiteral(" 中第 ") + QString::number(i + 1) + QStringLiteral(" 场结果(") +
                   item + QStringLiteral(")错误！");
        }
    }
    return QString();
}

// Pairs characters and flags by index, which fits a text with one character per match; a bracket
// or comma would take up a flag of its own. Characters beyond the flags stay as they are, and a
// lower-case "y" does not keep a match.
QString TAChipFunc::ApplyMatchMask(QStringView text, QStringView flags)
{
    QString r = text.toString();
    const qsizetype n = std::min(text.size(), flags.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (flags[i] != u'Y') {
            r[i] = u'#';
        }
    }
    return r;
}

// Reads one character per match with no groups. The test before charToMask leaves "#", "*" and "2"
// as empty masks, as are the positions beyond a short string.
TBinChipF TAChipFunc::BetStrToMasks(QStringView s)
{
    TBinChipF m{};
    const qsizetype n = std::min<qsizetype>(s.size(), MatchCount);
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = s[k].unicode();
        m[k] = (c == u'0' || c == u'1' || c == u'3') ? charToMask(c) : 0;
    }
    return m;
}

QString TAChipFunc::MaskToCommaItem(uint8_t mask)
{
    return QLatin1StringView(CommaItems[low4(mask)]);
}

QString TAChipFunc::MaskToCompactItem(uint8_t mask)
{
    return QLatin1StringView(CompactItems[low4(mask)]);
}

uint8_t TAChipFunc::MaskToDigit(uint8_t mask)
{
    // Masks above 8 answer 3 directly, so the table is indexed only with 0..8 and bytes above 15
    // are covered as well. The qualifier is needed because the plain name would find this method
    // instead of the table.
    return mask > 8 ? 3 : CurLotDef::MaskToDigit[mask];
}

TBinChipF TAChipFunc::XorMasks(const TBinChipF& a, const TBinChipF& b, bool includeEmpty)
{
    TBinChipF r;
    for (int k = 0; k < MatchCount; ++k) {
        // A skipped match in a stays skipped unless includeEmpty is set, in which case it takes
        // over b: a = 0 and b = 8 give 0 or 8. Elsewhere, outcomes that both hold cancel out.
        r[k] = (a[k] != 0 || includeEmpty) ? (a[k] ^ b[k]) : 0;
    }
    return r;
}

// True for at most one outcome, so an empty mask counts as single too.
bool TAChipFunc::IsSingleMask(uint8_t mask)
{
    return mask == 0 || mask == 1 || mask == 2 || mask == 4 || mask == 8;
}

uint8_t TAChipFunc::MasksUnion(const TBinChipF& m)
{
    uint8_t u = 0;
    for (uint8_t mask : m) {
        u |= mask;
    }
    return u;
}

// Always uses the comma rules, so "310" is one match with three outcomes here, whereas TextMasks
// would read it as three matches.
uint8_t TAChipFunc::FirstMaskOfText(QStringView text)
{
    TBinChipF m{};
    CommaTextToMasks(text, m);
    return m[0];
}

// Digit n sets bit n and other characters are skipped, so order and duplicates do not matter:
// "0220" gives 1 + 4 = 5.
uint8_t TAChipFunc::DigitStrToBits(QStringView s)
{
    uint8_t bits = 0;
    for (QChar c : s) {
        if (c >= u'0' && c <= u'7') {
            bits |= uint8_t(1u << (c.unicode() - u'0'));
        }
    }
    return bits;
}

namespace {

    // Every mask holding an outcome of a class gains the whole class.
    TBinChipF widen(const TBinChipF& m, uint8_t classA, uint8_t classB)
    {
        TBinChipF r = m;
        for (uint8_t& mask : r) {
            // Both tests look at the mask as it came in, so the bits added for class A can never
            // trigger class B. An empty mask meets neither test and stays empty.
            const uint8_t orig = mask;
            if (orig & classA) {
                mask |= classA;
            }
            if (orig & classB) {
                mask |= classB;
            }
        }
        return r;
    }

} // namespace

TBinChipF TAChipFunc::WidenOddEven(const TBinChipF& m)
{
    // Bit n stands for digit n, so 10 (2 + 8) is the odd digits 1 and 3, and 5 (1 + 4) the even
    // digits 0 and 2. Mask 1 becomes 5, and mask 3, with one digit of each class, becomes 15.
    return widen(m, 10, 5);
}

TBinChipF TAChipFunc::WidenBigSmall(const TBinChipF& m)
{
    // Here 12 (4 + 8) holds the digits 2 and 3, and 3 (1 + 2) the digits 0 and 1, so mask 8
    // becomes 12.
    return widen(m, 12, 3);
}

QString TAChipFunc::DigitsToBigSmallStr(const TBinChipD& d)
{
    QString s(MatchCount, u'#');
    for (int k = 0; k < MatchCount; ++k) {
        // The digit 9 marks a skipped match and must be tested first, otherwise it would be
        // written as "1". DigitsToOddEvenStr has the same need, as 9 is odd.
        if (d[k] != 9) {
            s[k] = d[k] < 2 ? u'0' : u'1';
        }
    }
    return s;
}

QString TAChipFunc::DigitsToOddEvenStr(const TBinChipD& d)
{
    QString s(MatchCount, u'#');
    for (int k = 0; k < MatchCount; ++k) {
        if (d[k] != 9) {
            s[k] = (d[k] & 1) ? u'1' : u'0';
        }
    }
    return s;
}

// Returns d with each match that ref skips marked as skipped too; matches skipped only in d stay
// so.
TBinChipD TAChipFunc::CopyKeepSkips(const TBinChipD& d, const TBinChipD& ref)
{
    TBinChipD r = d;
    for (int k = 0; k < MatchCount; ++k) {
        if (ref[k] == 9) {
            r[k] = 9;
        }
    }
    return r;
}

// Merges a comma-separated list of bet strings into one mask line, taking just the characters
// flagged at the same index. Text "31,11" with flags "YN,YY" gives 3 and 1 for the first match and
// 1 for the second. Flags need a placeholder under each comma, and a difference in length gives
// all empty masks.
TBinChipF TAChipFunc::BetListToMasks(QStringView text, QStringView flags)
{
    TBinChipF m{};
    if (text.size() != flags.size()) {
        return m;
    }
    int j = 0;
    for (qsizetype p = 0; p < text.size(); ++p) {
        const char16_t c = text[p].unicode();
        if (c == u',') {
            j = 0;
            continue;
        }
        // The bound drops characters past the 14th of a bet string until the next comma sets j
        // back to 0.
        if (j < MatchCount && (flags[p] == u'Y' || flags[p] == u'y')) {
            m[j] |= charToMask(c);
        }
        ++j;
    }
    return m;
}

bool TAChipFunc::IsBetStr(QStringView s)
{
    if (s.size() != MatchCount) {
        return false;
    }
    for (QChar c : s) {
        if (c != u'0' && c != u'1' && c != u'3') {
            return false;
        }
    }
    return true;
}
