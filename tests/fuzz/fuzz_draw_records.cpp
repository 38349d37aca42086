// The lines of a draw-record file as the import reads them: a line taken is written back by the
// export's form and reads back as the same record.

#include "FuzzContext.h"
#include "data/DrawRecordFile.h"
#include "engine/base/Gbk.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = Gbk::decodeLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& line : lines) {
        TDrawRecord record;
        TDrawImportReport::Reason reason{};
        if (!TDrawRecordFile::ParseRecord(line.trimmed(), record, reason)) {
            if (TDrawImportReport::ReasonText(reason).isEmpty()) {
                fuzz::fail("a refused draw line gives no reason:", line);
            }
            continue;
        }
        const QString written = TDrawRecordFile::FormatRecord(record);
        TDrawRecord back;
        if (!TDrawRecordFile::ParseRecord(written.trimmed(), back, reason) || back.LotIssue != record.LotIssue ||
            back.EndTime != record.EndTime || back.Result != record.Result || back.Sale != record.Sale ||
            back.Count1 != record.Count1 || back.Bonus1 != record.Bonus1 || back.Count2 != record.Count2 ||
            back.Bonus2 != record.Bonus2) {
            fuzz::fail("a draw record does not read back as written:", line + u'\n' + written);
        }
    }
    return 0;
}
