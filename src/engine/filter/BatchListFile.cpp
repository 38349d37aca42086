/*
 * Reads and writes batch lists as GBK text: an optional tolerance range on the first line, then
 * one file path per line with a tolerance mark. Load passes the bytes to Read, which checks each
 * line before decode builds the list; Save goes through Encode, which refuses values that would
 * not read back the same. Entry lines are accepted in three forms but written in one. Failures are
 * returned as false with a text for the user, and the caller's list is replaced only by a complete
 * read.
 */
#include "engine/filter/BatchListFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

#include "engine/base/Gbk.h"
#include "engine/filter/Filter.h"

namespace {

    // "@1 1 --- --- ": state, blank, mark, blank, two image fields each followed by a blank.
    constexpr qsizetype FullPrefix = 13;
    // "&1 1 ": state, blank, mark, blank.
    constexpr qsizetype ShortPrefix = 5;

    // Only ASCII digits count; QChar::isDigit would accept those of other scripts as well.
    bool isDigit(QChar c)
    {
        return c >= u'0' && c <= u'9';
    }

    // The state and mark digits with their blanks, as both prefixed forms start.
    bool hasFlags(QStringView line, QChar lead, qsizetype prefix)
    {
        // The size test comes first and guards the indexing; both prefixes are at least the five
        // characters read here.
        return line.size() >= prefix && line[0] == lead && isDigit(line[1]) && line[2] == u' ' && isDigit(line[3]) &&
               line[4] == u' ';
    }

    // A character below a blank, DEL, or what a byte that is no GBK reads as: no character of a path,
    // but of another file renamed to a list.
    bool isNoPathChar(QChar c)
    {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::ReplacementCharacter;
    }

} // namespace

bool TBatchListFile::ParseEntry(QStringView line, TFltProjectSet& entry)
{
    QStringView path = line;
    bool marked = false;
    // Positions 8 and 12 are the blanks behind the two image fields, whose own text is not
    // examined. A line that misses either prefix form is taken whole as an unmarked path.
    if (hasFlags(line, u'@', FullPrefix) && line[8] == u' ' && line[12] == u' ') {
        // Only the digit 1 marks the entry. The state digit at position 1 has to be there but is
        // otherwise ignored.
        marked = line[3] == u'1';
        path = line.sliced(FullPrefix);
    } else if (hasFlags(line, u'&', ShortPrefix)) {
        marked = line[3] == u'1';
        path = line.sliced(ShortPrefix);
    }
    path = path.trimmed();
    // Blank lines, and prefixes with nothing behind them, end here with entry untouched.
    if (path.isEmpty()) {
        return false;
    }
    entry.FileName = path.toString();
    entry.CanErr = marked;
    return true;
}

QString TBatchListFile::EntryLine(const TFltProjectSet& entry)
{
    // The prefix is written even for unmarked entries. A path that itself begins like "&1 1 "
    // therefore reads back whole, because only the outer prefix is removed.
    return (entry.CanErr ? QStringLiteral("@1 1 --- --- ") : QStringLiteral("@1 0 --- --- ")) + entry.FileName;
}

QString TBatchListFile::EntryProblem(const TFltProjectSet& entry)
{
    const QString& path = entry.FileName;
    // An empty result means the path can be saved; the checks run in order and the first problem
    // found is the one reported.
    const QString why = Gbk::unencodableMessage(path);
    if (!why.isEmpty()) {
        return why;
    }
    // Trimming would take a line break or a tab at either end away without a word.
    if (std::any_of(path.begin(), path.end(), isNoPathChar)) {
        return QStringLiteral("文件路径“%1”含有控制字符，无法保存到批量方案文件，请将该文件改名后重新添加。").arg(path);
    }
    // Catches an empty path as well as one of blanks only, which ParseEntry would drop on reading.
    if (path.trimmed().isEmpty()) {
        return QStringLiteral("批量方案中有一项的文件路径为空，无法保存。");
    }
    // Readers trim the path, so that it would name another file.
    if (path.trimmed() != path) {
        return QStringLiteral("文件路径“%1”的开头或结尾有空格，读回时会被去掉而指向另一个文件，"
                              "无法保存到批量方案文件，请将该文件改名后重新添加。")
            .arg(path);
    }
    return QString();
}

TBatchList TBatchListFile::Decode(QByteArrayView bytes)
{
    // Unlike Read, this has no way to report a bad line and refuses nothing.
    return decode(Gbk::decodeLines(bytes));
}

bool TBatchListFile::Read(QByteArrayView bytes, TBatchList& list, qsizetype* badLine)
{
    const QList<QByteArrayView> raw = Gbk::splitLines(bytes);
    QStringList lines;
    lines.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        bool ok = false;
        QString line = Gbk::decode(raw[i], &ok);
        // Blanks around a path are trimmed; anything else below a blank is no character of a path.
        const QString trimmed = line.trimmed();
        // A blank line passes this test and is dropped later by decode, so it does not make a file
        // invalid.
        ok = ok && std::none_of(trimmed.begin(), trimmed.end(), isNoPathChar);
        if (!ok) {
            if (badLine) {
                *badLine = i + 1;
            }
            return false;
        }
        lines.append(std::move(line));
    }
    // Assigned only after every line passed, so a refusal leaves the caller's list as it was.
    list = decode(lines);
    return true;
}

TBatchList TBatchListFile::decode(const QStringList& lines)
{
    TBatchList list;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the first line can be a range: "E\|1-2" there gives 1 to 2, while the same text
        // further down is read as a path. A first line that does not parse as a range falls
        // through and is tried as an entry.
        if (i == 0) {
            int min = 0;
            int max = 0;
            if (TFilter::ParseTolerance(lines[0], min, max, u'E')) {
                list.RangeOn = true;
                list.Min = min;
                list.Max = max;
                continue;
            }
        }
        TFltProjectSet entry;
        if (ParseEntry(lines[i], entry)) {
            list.Projects.push_back(std::move(entry));
        }
    }
    return list;
}

bool TBatchListFile::Encode(const TBatchList& list, QByteArray& out, QString* error)
{
    // What Read would refuse or take for something else is not written.
    const auto refuse = [error](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    QStringList lines;
    lines.reserve(qsizetype(list.Projects.size()) + 1);
    // With the range off its two numbers are not written, so they do not survive a save.
    if (list.RangeOn) {
        const QString range = QStringLiteral("E|%1-%2").arg(list.Min).arg(list.Max);
        int min = 0;
        int max = 0;
        // The text is parsed back and compared with the numbers, so whatever the reader would
        // reject or change is refused here.
        if (!TFilter::ParseTolerance(range, min, max, u'E') || min != list.Min || max != list.Max) {
            return refuse(QStringLiteral("批量容错范围 %1-%2 无法保存到批量方案文件：最小值不能小于 0，"
                                         "最大值不能多于 9 个字符。")
                              .arg(list.Min)
                              .arg(list.Max));
        }
        lines.append(range);
    }
    for (const TFltProjectSet& entry : list.Projects) {
        const QString why = EntryProblem(entry);
        if (!why.isEmpty()) {
            return refuse(why);
        }
        lines.append(EntryLine(entry));
    }
    // out is written only once the range and all entries were accepted.
    out = Gbk::encodeLines(lines);
    return true;
}

bool TBatchListFile::Load(const QString& fileName, TBatchList& list, QString* error)
{
    QFile file(fileName);
    if (!file.exists()) {
        if (error) {
            *error = QStringLiteral("批量方案文件不存在：%1").arg(fileName);
        }
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("无法读取批量方案文件：%1\r\n%2").arg(fileName, file.errorString());
        }
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Read counts lines from 1, so the number goes into the message unchanged.
    qsizetype badLine = 0;
    if (!Read(bytes, list, &badLine)) {
        if (error) {
            *error = QStringLiteral("文件 %1 第 %2 行不是文件路径，该文件不是批量方案文件，未读入。")
                         .arg(QDir::toNativeSeparators(fileName))
                         .arg(badLine);
        }
        return false;
    }
    return true;
}

bool TBatchListFile::Save(const QString& fileName, const TBatchList& list, QString* error)
{
    QByteArray bytes;
    // Encoding comes before the file is opened, so a refused list never touches the disk.
    if (!Encode(list, bytes, error)) {
        return false;
    }
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), which is
    // reached only after a full write. A failure at any step keeps the previous file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) {
            *error = QStringLiteral("无法保存批量方案文件：%1\r\n%2").arg(fileName, file.errorString());
        }
        return false;
    }
    return true;
}
