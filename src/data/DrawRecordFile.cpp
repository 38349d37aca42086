#include "data/DrawRecordFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "data/DayNumber.h"
#include "data/LotteryModule.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/model/CurLotDef.h"

namespace {

    const QString Separator = QStringLiteral("  ");

    bool isIssueNumber(const QString& text)
    {
        if (text.size() != 7) {
            return false;
        }
        for (QChar c : text) {
            if (c < u'0' || c > u'9') {
                return false;
            }
        }
        return true;
    }

    bool isResultText(const QString& text)
    {
        if (text.size() > CurLotDef::MatchCount) {
            return false;
        }
        for (QChar c : text) {
            if (!QStringView(u"013*#").contains(c)) {
                return false;
            }
        }
        return true;
    }

    // An empty part counts 0, as it always has.
    bool readNumber(const QString& text, int64_t& value)
    {
        if (text.isEmpty()) {
            value = 0;
            return true;
        }
        bool ok = false;
        value = text.toLongLong(&ok);
        return ok;
    }

    QString fileError(const QString& fileName, const QString& reason)
    {
        return QStringLiteral("无法读写文件“%1”：%2").arg(QDir::toNativeSeparators(fileName), reason);
    }

} // namespace

int TDrawImportReport::SkippedTotal() const
{
    int total = 0;
    for (int n : Skipped) {
        total += n;
    }
    return total;
}

QString TDrawImportReport::ReasonText(Reason reason)
{
    switch (reason) {
    case BeforeHeader:
        return QStringLiteral("在文件头“[彩票名称]”之前");
    case BadIssue:
        return QStringLiteral("期号不是7位数字");
    case NoDate:
        return QStringLiteral("开奖日期为空");
    case BadDate:
        return QStringLiteral("开奖日期无效");
    case BadResult:
        return QStringLiteral("开奖结果无效");
    case BadNumber:
        return QStringLiteral("金额或个数不是整数");
    case Exists:
        return QStringLiteral("该期已经存在");
    case ReasonCount:
        break;
    }
    return QString();
}

QString TDrawImportReport::SummaryText() const
{
    QString text = QStringLiteral("开奖记录导入完毕，本次共成功导入 %1 条记录！").arg(Added);
    const int skipped = SkippedTotal();
    if (skipped == 0) {
        return text;
    }
    QStringList counts;
    for (int r = 0; r < ReasonCount; ++r) {
        if (Skipped[size_t(r)] > 0) {
            counts.append(QStringLiteral("%1 %2 行").arg(ReasonText(Reason(r))).arg(Skipped[size_t(r)]));
        }
    }
    text += QStringLiteral("\r\n\r\n另有 %1 行没有导入：%2。").arg(skipped).arg(counts.join(QStringLiteral("，")));
    if (!Examples.isEmpty()) {
        text += QStringLiteral("\r\n") + Examples.join(QStringLiteral("\r\n"));
        if (skipped > Examples.size()) {
            text += QStringLiteral("\r\n……");
        }
    }
    return text;
}

QString TDrawRecordFile::HeaderLine(const QString& lotName)
{
    return u'[' + lotName + u']';
}

QString TDrawRecordFile::FormatRecord(const TDrawRecord& record)
{
    const QString day = record.EndTime == 0 ? QString() : DayNumber::toDateText(record.EndTime);
    return QStringList{record.LotIssue,
                       day,
                       record.Result,
                       QString::number(record.Sale),
                       QString::number(record.Count1),
                       QString::number(record.Bonus1),
                       QString::number(record.Count2),
                       QString::number(record.Bonus2)}
        .join(Separator);
}

bool TDrawRecordFile::ParseRecord(const QString& line, TDrawRecord& record, TDrawImportReport::Reason& reason)
{
    QStringList parts = line.split(Separator);
    for (QString& part : parts) {
        part = part.trimmed();
    }
    record = TDrawRecord();
    record.LotIssue = parts.value(0);
    if (!isIssueNumber(record.LotIssue)) {
        reason = TDrawImportReport::BadIssue;
        return false;
    }
    const QString day = parts.value(1);
    if (day.isEmpty()) {
        reason = TDrawImportReport::NoDate;
        return false;
    }
    bool dayOk = false;
    record.EndTime = DayNumber::fromDbText(day, &dayOk);
    if (!dayOk) {
        reason = TDrawImportReport::BadDate;
        return false;
    }
    record.Result = parts.value(2);
    if (!isResultText(record.Result)) {
        reason = TDrawImportReport::BadResult;
        return false;
    }
    int64_t* const numbers[] = {&record.Sale, &record.Count1, &record.Bonus1, &record.Count2, &record.Bonus2};
    for (int i = 0; i < 5; ++i) {
        if (!readNumber(parts.value(3 + i), *numbers[i])) {
            reason = TDrawImportReport::BadNumber;
            return false;
        }
    }
    return true;
}

bool TDrawRecordFile::Import(const QString& fileName, TDrawImportReport& report, QString* error)
{
    report = TDrawImportReport();
    QString dummy;
    if (!error) {
        error = &dummy;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = fileError(fileName, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = fileError(fileName, file.errorString());
        return false;
    }
    const QStringList lines = Gbk::decodeLines(bytes);

    TdmLottery& dm = dmLottery();
    Database& db = dm.conShare();
    // One transaction: hundreds of issues go in at once, and a refused row leaves nothing behind.
    TransactionGuard tx(db);
    if (!tx.isActive()) {
        *error = db.lastError();
        return false;
    }
    Statement exists = db.prepare(QStringLiteral("SELECT 1 FROM FL_Issue WHERE LotIssue = ?"));
    Statement insert = db.prepare(
        QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    if (!exists.isValid() || !insert.isValid()) {
        *error = db.lastError();
        return false;
    }

    bool inData = false;
    const auto skip = [&report](qsizetype index, TDrawImportReport::Reason reason) {
        ++report.Skipped[size_t(reason)];
        if (report.Examples.size() < MaxExamples) {
            report.Examples.append(
                QStringLiteral("第 %1 行：%2").arg(index + 1).arg(TDrawImportReport::ReasonText(reason)));
        }
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        // Whatever name the header holds, the lines after it are data.
        if (line.startsWith(u'[')) {
            inData = true;
            continue;
        }
        if (!inData) {
            skip(i, TDrawImportReport::BeforeHeader);
            continue;
        }
        TDrawRecord record;
        TDrawImportReport::Reason reason = TDrawImportReport::BadIssue;
        if (!ParseRecord(line, record, reason)) {
            skip(i, reason);
            continue;
        }
        exists.reset();
        if (!exists.bind(1, record.LotIssue)) {
            *error = exists.errorString();
            return false;
        }
        const bool found = exists.next();
        if (exists.hasError()) {
            *error = exists.errorString();
            return false;
        }
        if (found) {
            skip(i, TDrawImportReport::Exists);
            continue;
        }
        insert.reset();
        const QVariantList values = {record.LotIssue,
                                     DayNumber::toDbText(record.EndTime),
                                     record.Result,
                                     qint64(record.Sale),
                                     qint64(record.Count1),
                                     qint64(record.Bonus1),
                                     qint64(record.Count2),
                                     qint64(record.Bonus2)};
        if (!insert.bindAll(values) || !insert.exec()) {
            *error = QStringLiteral("第 %1 行（%2 期）无法写入数据库：%3")
                         .arg(i + 1)
                         .arg(record.LotIssue, insert.errorString());
            return false;
        }
        ++report.Added;
    }
    exists = Statement();
    insert = Statement();
    if (!tx.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

int TDrawRecordFile::Export(const QString& fileName, bool numbersOnly, QString* error)
{
    QString dummy;
    if (!error) {
        error = &dummy;
    }
    TdmLottery& dm = dmLottery();
    Statement st = dm.OpenQuery(QStringLiteral("SELECT LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2 "
                                               "FROM FL_Issue ORDER BY LotIssue"));
    QStringList lines;
    if (!numbersOnly) {
        lines.append(HeaderLine(CurLotInfo().LotName));
    }
    int written = 0;
    while (st.next()) {
        const QString result = st.text(2).trimmed();
        if (numbersOnly) {
            if (result.isEmpty()) {
                continue;
            }
            lines.append(result);
        } else {
            TDrawRecord record;
            record.LotIssue = st.text(0).trimmed();
            record.EndTime = DayNumber::fromDbText(st.text(1));
            record.Result = result;
            record.Sale = st.int64(3);
            record.Count1 = st.int64(4);
            record.Bonus1 = st.int64(5);
            record.Count2 = st.int64(6);
            record.Bonus2 = st.int64(7);
            lines.append(FormatRecord(record));
        }
        ++written;
    }
    if (st.hasError() || !st.isValid()) {
        *error = st.errorString();
        return -1;
    }
    const QByteArray bytes = Gbk::encodeLines(lines);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = fileError(fileName, file.errorString());
        return -1;
    }
    return written;
}
