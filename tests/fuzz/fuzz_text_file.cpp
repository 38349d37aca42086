// Text bet files (".txt", ".zc"), reports of this program and of its predecessor, media bet files
// (".zsm") and named bet lists (".mdc").

#include "FuzzContext.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"

namespace {

    // Recounts the bets record by record and compares the sum with the stream's own total, then
    // derives the size from the record count: a header plus one fixed-length line per record. An
    // empty stream must therefore report no bets and exactly the header size.
    void checkLoaded(const TChipStream& s, const QString& file)
    {
        int64_t total = 0;
        for (qint64 i = 0; i < s.RecordCount(); ++i) {
            total += TAChipFunc::BetCount(s.Record(i));
        }
        if (total != s.TotalBets() ||
            s.Size() != TChipStreamBase::HeaderSize + qint64(s.RecordCount()) * TChipStreamBase::LineSize) {
            fuzz::fail("the counts of a loaded text file are not its records'", file);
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
    // The same bytes go in under both names, each into a fresh stream.
    for (const char* name : {"in.txt", "in.zsm"}) {
        const QString file = fuzz::putFile(QString::fromLatin1(name), data, size);
        TChipStream s;
        if (s.LoadBets(file)) {
            checkLoaded(s, file);
            // What was read is written and read again.
            if (s.RecordCount() <= 20000) {
                TReportLayout layout;
                layout.SingleCols = 4;
                layout.CompoundCols = 3;
                layout.GroupWidth = 4;
                layout.Separator = QStringLiteral(",");
                TChipStream back;
                const QString report = fuzz::path(QStringLiteral("report.txt"));
                // A negative result means that the export failed. The report is then not read,
                // because the second half of the condition runs only after a successful export.
                if (s.ExportReport(report, layout) < 0 || !back.LoadBets(report)) {
                    fuzz::fail("the report of a loaded file does not load", back.ErrorString());
                }
                checkLoaded(back, report);
            }
        } else if (s.RecordCount() != 0) {
            // A refused load must leave the stream empty, with no records from the lines before
            // the bad one.
            fuzz::fail("a refused file left records", s.ErrorString());
        }
    }
    const QString file = fuzz::putFile(QStringLiteral("in.txt"), data, size);
    TChipStream s;
    QStringList compounds;
    QStringList singles;
    // Both line readers are called directly, whatever LoadBets made of the same bytes. Their
    // output is not compared with anything.
    s.ReadTextLines(file, compounds, singles, 14);
    s.ReadReportLines(file, compounds, singles, 14);
    TChipStream::LoadMediaBets(fuzz::putFile(QStringLiteral("in.mdc"), data, size));
    TChipStream::LoadMediaBets(fuzz::putFile(QStringLiteral("in.zsm"), data, size));
    return 0;
}
