// The bet text parsers: compact and comma text from strings and from bytes, the checker, counts,
// summaries and the conversions between the text forms.

#include <QStringList>

#include "FuzzContext.h"
#include "engine/base/Gbk.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/stream/ChipStream.h"

namespace {

    // The expected mask of one item, built apart from the parser under test: "*" gives all
    // outcomes, "#" adds nothing, and other characters are joined, so "31" is the mask of 3 or
    // that of 1. An empty item gives 0.
    uint8_t itemMask(QStringView item)
    {
        uint8_t m = 0;
        for (QChar c : item) {
            m |= c == u'*' ? CurLotDef::AllOutcomesMask : c == u'#' ? 0 : CurLotDef::charToMask(c.unicode());
        }
        return m;
    }

    void checkText(const QString& text)
    {
        TBinChipF fromString{};
        TAChipFuncBase::TextToMasks(QStringView(text), fromString);
        const QByteArray latin = text.toLatin1();
        // The byte parser can only be compared where Latin-1 holds every character; otherwise the
        // two would be reading different texts.
        if (text == QString::fromLatin1(latin)) {
            TBinChipF fromBytes{};
            TAChipFuncBase::TextToMasks(QByteArrayView(latin), fromBytes);
            if (fromBytes != fromString) {
                fuzz::fail("the byte and string parsers disagree on", text);
            }
        }

        // A text the checker passes parses to exactly the outcomes its items name.
        for (int matchCount : {0, 13, 14}) {
            if (!TAChipFunc::CheckText(text, matchCount).isEmpty()) {
                continue;
            }
            const QStringList items = TAChipFunc::TextToStrArray(text);
            TBinChipF m;
            // 0x55 has bits outside the low four, so it marks places the parser has not touched.
            // With 13 items, place 13 must still hold 0x55 afterwards.
            m.fill(0x55);
            TAChipFunc::CompactToMasks(QStringView(text), m);
            for (int k = 0; k < CurLotDef::MatchCount; ++k) {
                const uint8_t want = k < items.size() ? itemMask(items[k]) : 0x55;
                if (m[k] != want) {
                    fuzz::fail("a checked text parses otherwise than its items say:", text);
                }
            }
        }

        // The parsed line written back reads as the same line in both text forms.
        TBinChipF again{};
        // Masks are compared rather than texts, so a different spelling of the same line is
        // accepted.
        TAChipFunc::CompactToMasks(QStringView(TAChipFunc::MasksToCompact(fromString)), again);
        TBinChipF viaComma{};
        TAChipFunc::CommaTextToMasks(QStringView(TAChipFunc::MasksToCommaText(fromString)), viaComma);
        if (again != fromString || viaComma != fromString) {
            fuzz::fail("a parsed line does not survive its text forms:", text);
        }

        const int64_t count = TAChipFunc::TextBetCount(text);
        if (count < 0) {
            fuzz::fail("a negative bet count for", text);
        }
        // From here on the results are ignored and only crashes matter. The variable again serves
        // as a plain output buffer, its comparison being done.
        TAChipFunc::TextSummary(text);
        TAChipFunc::MasksSummary(fromString);
        TAChipFunc::BetCount(fromString);
        TAChipFuncBase::CommaToCompactText(TAChipFuncBase::CompactToCommaText(text));
        TAChipFunc::MissingOutcomes(TAChipFunc::TextToStrArray(text), true);
        TAChipFunc::FirstChoices(text);
        TAChipFunc::OtherChoices(text);
        TAChipFunc::BetStrToMasks(text);
        TAChipFunc::IsBetStr(text);
        TAChipFunc::ApplyMatchMask(text, text);
        TAChipFunc::BetListToMasks(text, text);
        TAChipFunc::DigitStrToBits(text);
        TAChipFuncBase::FlagStrToBits(text);
        TAChipFunc::CommaTextToSameMasks(text, again);
        QString a;
        QString b;
        TAChipFuncBase::SplitTexts(text, a, b);
        TAChipFunc::StrToDigits(text, again);

        // Expanding a text list grows with its groups: only small ones.
        if (text.size() <= 64 && text.count(u'(') <= 4) {
            QStringList out;
            TChipStream::ExpandTextList({text}, out, false);
        }
    }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The same bytes are read twice. Latin-1 makes one character of each byte, so the byte parser
    // is compared every time; GBK joins pairs, as D6 D0 into one Chinese character, and brings in
    // text beyond Latin-1.
    checkText(QString::fromLatin1(bytes));
    checkText(Gbk::decode(bytes));
    return 0;
}
