// The formatted report of a bet stream and the reading of reports back into bets.

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/base/AppContext.h"
#include "engine/base/AppInfo.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/Gbk.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ChipText.h"

using namespace ChipText;

namespace {

    inline bool isEntryBlank(QChar c)
    {
        return c == u' ' || c == u'\t';
    }

    // Entries of a report row are set apart by two or more blanks (or a tab).
    template <typename Fn> void forEachEntry(QStringView rest, Fn&& fn)
    {
        // An entry ends at a tab or at a space followed by another blank, so a lone space stays
        // inside it: "31 03  1110" gives "31 03" and "1110". A single space at the very end of the
        // row is taken into the last entry and removed by trimmed().
        qsizetype i = 0;
        const qsizetype n = rest.size();
        while (i < n) {
            while (i < n && isEntryBlank(rest[i])) {
                ++i;
            }
            const qsizetype start = i;
            while (i < n && rest[i] != u'\t' && !(rest[i] == u' ' && i + 1 < n && isEntryBlank(rest[i + 1]))) {
                ++i;
            }
            // Blanks at the end of a row leave start equal to i and give no entry.
            if (i > start) {
                fn(rest.sliced(start, i - start).trimmed());
            }
        }
    }

    // The width of a label number: 9 gives 1, 10 gives 2, and 0 still gives 1.
    int digitsOf(int64_t n)
    {
        int d = 1;
        while (n >= 10) {
            n /= 10;
            ++d;
        }
        return d;
    }

    QByteArray withCrLf(const QString& text)
    {
        QString t = text;
        // Pairs are reduced to one line feed first; if lone carriage returns were replaced before
        // them, each pair would turn into two line ends.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(u'\r', u'\n');
        t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        return Gbk::encode(t);
    }

} // namespace

namespace ChipText {

    // Takes the lines of a report in order and keeps in m_started whether the rows have begun.
    // True asks for the next line, false means the end mark was reached.
    bool ReportRows::feed(QStringView line, const ReportEntryFn& onEntry)
    {
        if (!m_started) {
            // With m_section the heading starts the rows and holds no entry itself. Without it the
            // first line containing " 1:" starts them, and that line goes on to be read as a row.
            if (m_section) {
                m_started = line.trimmed() == resultSection();
                return true;
            }
            if (!line.contains(QLatin1StringView(" 1:"))) {
                return true;
            }
            m_started = true;
        }
        if (line.trimmed() == reportEnd()) {
            return false;
        }
        // The row label ends at the first colon, so the entries are what follows it. A line
        // without a colon counts as a row only in section mode, where rows may be unnumbered.
        const qsizetype colon = line.indexOf(u':');
        QStringView rest;
        if (colon >= 0) {
            rest = line.sliced(colon + 1);
        } else if (m_section) {
            rest = line; // rows written without numbers
        } else {
            return true;
        }
        forEachEntry(rest, [&](QStringView entry) {
            // Anything shorter than the text of a single is no bet and is dropped without ending
            // the row.
            if (entry.size() <= MatchCount - 1) {
                return;
            }
            QString text = entry.toString();
            // A bracket marks a compound, which loses only its dashes. A single loses the group
            // separators too, so "3101310-1013101" becomes 14 characters in one piece.
            if (text.contains(u'(')) {
                text.remove(u'-');
                onEntry(std::move(text), true);
            } else {
                for (QChar sep : {QChar(u'-'), QChar(u','), QChar(u';'), QChar(u' ')}) {
                    text.remove(sep);
                }
                onEntry(std::move(text), false);
            }
        });
        return true;
    }

} // namespace ChipText

// ---------------------------------------------------------------- reports

int TChipStream::ReadReportLines(const QString& fileName, QStringList& compounds, QStringList& singles, int /*maxLen*/)
{
    if (!QFileInfo(fileName).isFile()) {
        return 0;
    }
    int taken = 0;
    QString error;
    const bool read = readReport(
        fileName,
        [&](QString&& entry, bool compound) {
            (compound ? compounds : singles).append(std::move(entry));
            ++taken;
        },
        error);
    // Entries delivered before a failure stay in the lists and in the returned count, so the count
    // alone does not show that reading failed.
    if (!read) {
        fail(error);
    }
    return taken;
}

QString TChipStream::ReportTitle()
{
    return QStringLiteral("以下投注结果由《澜途》软件提供");
}

int TChipStream::ExportReport(const QString& fileName, const TReportLayout& layout)
{
    // Fills in the present time and the current bet entry, then leaves the writing to the overload
    // that is given these values.
    ReportInfo info;
    info.lotName = AppInfo::productName();
    info.time = QDateTime::currentDateTime();
    info.issue = BetEntry().issue;
    info.chipText = BetEntry().chipText;
    return ExportReport(fileName, layout, info);
}

int TChipStream::ExportReport(const QString& fileName, const TReportLayout& layout, const ReportInfo& info)
{
    // The column counts are divisors in writeBlock, so 0 or a negative value must become 1 here.
    const int singleCols = std::max(layout.SingleCols, 1);
    const int compoundCols = std::max(layout.CompoundCols, 1);
    const bool showNumbers = layout.ShowNumbers;
    const QString& headerText = layout.HeaderText;
    const QString& separator = layout.Separator;
    const int groupWidth = layout.GroupWidth;
    const int blockRows = layout.BlockRows;

    // Compounds are the records whose compact text is longer than a single's 14 characters.
    CompactBuffer buf;
    int64_t compounds = 0;
    int64_t singles = 0;
    int width = MatchCount;
    int firstSingle = -1;
    // A first pass over the records, because the label width, the column width and the last number
    // of each block must be known before any row is written.
    for (qint64 i = 0; i < m_recordCount; ++i) {
        const int len = compactOf(RecordData(i), buf.data());
        if (len > MatchCount) {
            ++compounds;
            width = std::max(width, len);
        } else {
            ++singles;
            if (firstSingle < 0) {
                firstSingle = len;
            }
        }
    }
    const int64_t entries = compounds + singles;
    const int digits = digitsOf(entries);
    const QByteArray sep = Gbk::encode(separator);

    QByteArray out;
    try {
        // An estimate to avoid repeated growth, with 4096 bytes for the text around the rows. When
        // it cannot be had, the export ends before the file is touched.
        out.reserve(compounds * (width + 2 + 2 * digits + 4) +
                    singles * (MatchCount + 2 * sep.size() + 4 + 2 * digits) + 4096);
    } catch (const std::bad_alloc&) {
        fail(QStringLiteral("内存不足，无法保存投注结果！"));
        return -1;
    }
    const auto line = [&out](const QString& text) {
        out.append(Gbk::encode(text));
        out.append("\r\n", 2);
    };

    const int64_t before = TAChipFunc::TextBetCount(info.chipText);
    line(ReportTitle());
    line(QString());
    line(QStringLiteral("软件名称：") + AppInfo::caption());
    line(QStringLiteral("使用帮助：请查看软件“帮助”菜单中的说明"));
    line(QString());
    line(QStringLiteral("[投注结果信息]"));
    // Without an issue the line names the lottery alone, rather than "第期".
    line(QStringLiteral("彩票名称：") + info.lotName +
         (info.issue.isEmpty() ? QString() : QStringLiteral("  第") + info.issue + QStringLiteral("期")));
    line(QStringLiteral("投注复式：") + info.chipText);
    line(QStringLiteral("处 理 前：") + QString::number(before) + QStringLiteral(" 注"));
    line(QStringLiteral("处理后注数: ") + QString::number(m_totalBets) + QStringLiteral(" 注"));
    // Two yuan a bet, widened before multiplying: 2147483647 bets give 4294967294, which does not
    // fit 32 bits.
    line(QStringLiteral("处理后资金: ") + QString::number(2 * int64_t(m_totalBets)) + QStringLiteral(" 元"));
    line(QStringLiteral("投注时间: ") + info.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // A bet text that stands for no bet has no ratio to show.
    const double ratio = before > 0 ? double(m_totalBets) * 100.0 / double(before) : 0.0;
    line(QStringLiteral("投注优化比: ") + QString::asprintf("%2.2f%%", ratio));
    out.append(withCrLf(headerText));
    out.append("\r\n", 2);
    // In section mode feed skips everything above this heading, so colons in the summary or the
    // header text are not taken for row labels.
    line(resultSection());

    // Numbers are padded to the same width so that the rows line up. hi is used only for a range,
    // and the closing colon is what feed cuts the label at.
    const auto appendLabel = [&](int64_t lo, int64_t hi, bool range) {
        char text[64];
        const int n =
            range ? std::snprintf(text, sizeof text, "%*lld-%*lld: ", digits, (long long)lo, digits, (long long)hi)
                  : std::snprintf(text, sizeof text, "%*lld: ", digits, (long long)lo);
        out.append(text, n);
    };

    // One block: rows of `cols` entries, labelled with the numbers of their first and last entry
    // (the last row's upper number is the block's real last one), an empty line every blockRows rows.
    const auto writeBlock = [&](bool compoundBlock, int cols, int64_t count, int64_t firstNumber, bool labels) {
        // The last group takes the remainder: 14 characters at width 5 give 2 groups, of 5 and 9.
        // A width above 14, or a list without singles, gives one group.
        const int pieces = std::max(1, groupWidth > 0 ? firstSingle / groupWidth : 1);
        int64_t index = 0;
        int64_t rows = 0;
        // Records keep their list order; those of the other kind are skipped without advancing
        // index.
        for (qint64 i = 0; i < m_recordCount && index < count; ++i) {
            const int len = compactOf(RecordData(i), buf.data());
            if ((len > MatchCount) != compoundBlock) {
                continue;
            }
            if (index % cols == 0 && labels) {
                const int64_t row = index / cols + 1;
                if (cols < 2) {
                    appendLabel(firstNumber + row, 0, false);
                } else {
                    // With 3 compounds before 12 singles in 5 columns the labels are 4-8, 9-13 and
                    // 14-15; the minimum cuts the last one from 18 to 15.
                    appendLabel(firstNumber + cols * (row - 1) + 1,
                                std::min(firstNumber + cols * row, firstNumber + count),
                                true);
                }
            }
            if (compoundBlock) {
                out.append(buf.data(), len);
                // Pads to the widest compound plus two, so at least two blanks follow each entry,
                // as forEachEntry needs to tell them apart.
                out.append(qsizetype(width + 2 - len), ' ');
            } else {
                int pos = 0;
                for (int p = 0; p < pieces; ++p) {
                    const int take = (p == pieces - 1) ? len - pos : std::min(groupWidth, len - pos);
                    if (p > 0) {
                        out.append(sep);
                    }
                    out.append(buf.data() + pos, std::max(take, 0));
                    pos += std::max(take, 0);
                }
                out.append("  ", 2);
            }
            ++index;
            // The last entry closes its row even when the row is not full.
            if (index % cols == 0 || index == count) {
                out.append("\r\n", 2);
                ++rows;
                if (blockRows > 0 && rows % blockRows == 0) {
                    out.append("\r\n", 2);
                }
            }
        }
    };

    // Compounds come first and are numbered from 1, always with labels; singles continue the
    // numbering, and showNumbers affects only them. A block with no entries writes nothing.
    writeBlock(true, compoundCols, compounds, 0, true);
    out.append("\r\n", 2);
    writeBlock(false, singleCols, singles, compounds, showNumbers);
    out.append("\r\n", 2);
    line(reportEnd());

    // The result is -1 on failure and otherwise the number of entries, which cannot exceed the
    // 32-bit record count. An empty list still writes a report and returns 0.
    if (!writeFileBytes(fileName, out)) {
        return -1;
    }
    return int(entries);
}
