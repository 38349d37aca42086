// The binary bet file (".zsf") and what is done with a list once loaded: expanding, combining,
// sorting, shuffling, deleting, the page view, and saving and loading again in every form.

#include <QFile>

#include "FuzzContext.h"
#include "engine/base/Currency.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/OddsTable.h"
#include "engine/stream/ChipStream.h"

namespace {

    // Lists that expand to more bets than this are only loaded and saved, to keep a run quick.
    constexpr int64_t MaxWorkBets = 1 << 16;

    // Recomputes from the records what the stream keeps as totals: the size has to be the header
    // plus whole records, and TotalBets the sum over the records. The label in after only names
    // the step in the message.
    void checkCounts(const TChipStream& s, const char* after)
    {
        int64_t total = 0;
        for (qint64 i = 0; i < s.RecordCount(); ++i) {
            for (int k = 0; k < TChipStreamBase::LineSize; ++k) {
                // A record byte is an outcome mask in the low four bits; a higher bit means
                // damaged data.
                if (s.RecordData(i)[k] > 0x0F) {
                    fuzz::fail("a record byte outside the masks after", QString::fromLatin1(after));
                }
            }
            total += TAChipFunc::BetCount(s.Record(i));
        }
        if (s.Size() != TChipStreamBase::HeaderSize + qint64(s.RecordCount()) * TChipStreamBase::LineSize) {
            fuzz::fail("the size and the record count disagree after", QString::fromLatin1(after));
        }
        if (total != s.TotalBets()) {
            fuzz::fail("the total is not the records' bets after", QString::fromLatin1(after));
        }
    }

    // The first price rises with the row and the third falls, so the rows differ for the sorts:
    // row 3 holds 18000, 32000 and 48900 in raw units.
    TOddsTable someOdds()
    {
        TOddsTable odds{};
        for (size_t k = 0; k < odds.size(); ++k) {
            odds[k].Odds = {Currency::fromRaw(15000 + int64_t(k) * 1000),
                            Currency::fromRaw(32000),
                            Currency::fromRaw(51000 - int64_t(k) * 700)};
        }
        return odds;
    }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::putFile(QStringLiteral("in.zsf"), data, size);
    TChipStream s;
    if (!s.LoadBets(file)) {
        // Refusing a file is fine, but it may not leave a half-loaded list.
        if (s.RecordCount() != 0) {
            fuzz::fail("a refused file left records", s.ErrorString());
        }
        return 0;
    }
    checkCounts(s, "loading");
    if (s.HasBets(false) != (s.TotalBets() > 0)) {
        fuzz::fail("HasBets disagrees with the total");
    }

    // Saved and loaded again, the list is the same bytes.
    const QString again = fuzz::path(QStringLiteral("again.zsf"));
    // For this form the return value has to be the number of records written; the text form below
    // only needs a result that is not negative.
    if (s.SaveBets(again) != s.RecordCount()) {
        fuzz::fail("a loaded list cannot be saved", s.ErrorString());
    }
    TChipStream back;
    if (!back.LoadBets(again) || QByteArray(back.Data(), back.Size()) != QByteArray(s.Data(), s.Size())) {
        fuzz::fail("a saved list reads back otherwise", back.ErrorString());
    }

    // The results are dropped; these calls are made so that a crash or sanitizer report can
    // surface.
    QStringList lines;
    s.ShowPage(lines, 1);
    s.GetText(QStringLiteral("\r\n"));
    if (s.RecordCount() > 0) {
        s.CoverAllText();
    }

    // Counted before the costly steps, because a few compound records can stand for very many
    // bets. The records are limited separately, so neither number gets out of hand.
    int64_t bets = 0;
    for (qint64 i = 0; i < s.RecordCount(); ++i) {
        bets += TAChipFunc::BetCount(s.Record(i));
    }
    if (bets > MaxWorkBets || s.RecordCount() > MaxWorkBets) {
        return 0;
    }

    // The text form and the report load again.
    const QString text = fuzz::path(QStringLiteral("again.txt"));
    if (s.SaveBets(text) < 0 || !back.LoadBets(text)) {
        fuzz::fail("the text form of a list does not load", back.ErrorString());
    }
    // The reloaded text is checked against its own totals, not against the list it came from.
    checkCounts(back, "the text form");
    TReportLayout layout;
    layout.SingleCols = 3;
    layout.CompoundCols = 2;
    layout.GroupWidth = 4;
    layout.Separator = QStringLiteral("-");
    layout.BlockRows = 5;
    const QString report = fuzz::path(QStringLiteral("report.txt"));
    if (s.ExportReport(report, layout) < 0 || !back.LoadBets(report)) {
        fuzz::fail("the report of a list does not load", back.ErrorString());
    }
    checkCounts(back, "the report");

    TChipStream work;
    work.CopyFrom(s);
    const TOddsTable odds = someOdds();
    // Each mode starts from a fresh copy, so no sort sees the order left by another. Modes 3 and 6
    // only have to succeed; the counts are checked after 1, 2 and 7.
    for (int mode : {1, 2, 7, 3, 6}) {
        work.CopyFrom(s);
        if (!work.Sort(mode, &odds)) {
            fuzz::fail("a sort failed", work.ErrorString());
        }
        if (mode == 1 || mode == 2 || mode == 7) {
            checkCounts(work, "sorting");
        }
    }
    work.CopyFrom(s);
    // Has to succeed for a list without compounds too; only the checks below depend on there
    // having been some.
    if (!work.ExpandCompounds()) {
        fuzz::fail("expanding failed", work.ErrorString());
    }
    if (s.CompoundCount() != 0) {
        checkCounts(work, "expanding");
        // After expanding, each record is a single bet, so the bets and the records have to be
        // equal in number.
        if (work.CompoundCount() != 0 || work.TotalBets() != work.RecordCount()) {
            fuzz::fail("an expanded list still counts compounds");
        }
        if (!work.CombineToCompounds()) {
            fuzz::fail("combining failed", work.ErrorString());
        }
    }
    // Back to the loaded list, since expanding and combining changed the working copy.
    work.CopyFrom(s);
    work.Shuffle(1);
    checkCounts(work, "shuffling");
    if (work.RecordCount() > 0) {
        // The end is half the record count, rounded down: (0, 2) for five records and (0, 0) for
        // one.
        work.DeleteRange(0, work.RecordCount() / 2);
        checkCounts(work, "deleting");
    }
    return 0;
}
