// The pages of the filter check: every text that comes from outside (filter names, condition
// captions, values, explanations, the bet text, the title) is escaped, so the page's tags are the
// same whatever the texts hold.
//
// Input: GBK texts separated by NUL: the title, the bet text, then per filter its name, its free
// text and caption/value pairs; a byte 0x01 starts the next filter.

#include "FuzzContext.h"
#include "analysis/FltCheckReport.h"
#include "engine/base/Gbk.h"

namespace {

    QList<TDebugResult> resultsOf(const QList<QByteArray>& filters, bool plain)
    {
        const auto text = [plain](const QByteArray& bytes) {
            QString s = Gbk::decode(bytes);
            if (plain) {
                for (QChar& c : s) {
                    if (c == u'<' || c == u'>' || c == u'&' || c == u'"' || c == u'\'') {
                        c = u'x';
                    }
                }
            }
            return s;
        };
        QList<TDebugResult> results;
        for (const QByteArray& filter : filters) {
            const QList<QByteArray> parts = filter.split('\0');
            TDebugResult r;
            r.FilterName = text(parts.value(0));
            r.Text = text(parts.value(1));
            for (qsizetype i = 2; i + 1 < parts.size(); i += 2) {
                const int verdict = parts[i].isEmpty() ? 0 : uint8_t(parts[i][0]) % 3;
                r.Items.append({text(parts[i]), text(parts[i + 1]), verdict});
                r.Errors += verdict != 0 ? 1 : 0;
            }
            r.Total = r.Errors;
            results.append(r);
        }
        return results;
    }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> filters = input.split('\x01');
    const QList<QByteArray> head = filters.takeFirst().split('\0');
    QString title = Gbk::decode(head.value(0));
    QString bet = Gbk::decode(head.value(1));

    const QString page = TFltCheckReport::PageHead(title) + TFltCheckReport::BetTable(bet, resultsOf(filters, false));
    for (QString* s : {&title, &bet}) {
        for (QChar& c : *s) {
            if (c == u'<' || c == u'>' || c == u'&' || c == u'"' || c == u'\'') {
                c = u'x';
            }
        }
    }
    const QString plain = TFltCheckReport::PageHead(title) + TFltCheckReport::BetTable(bet, resultsOf(filters, true));
    for (const QChar c : {QChar(u'<'), QChar(u'>'), QChar(u'"')}) {
        if (page.count(c) != plain.count(c)) {
            fuzz::fail("a text of the check page is not escaped:", page.left(2000));
        }
    }
    return 0;
}
