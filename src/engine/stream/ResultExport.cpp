/*
 * Turns a result list into text for a slip printer and into report files. Each record becomes one
 * slip line by pairing its outcome masks, position by position, with the JSON match at the same
 * index; a record that cannot be paired gives an empty string. CheckMatchList therefore has to
 * pass before CodeLines is used, since CodeLines does not look for empty results. The report side
 * builds header and information texts from the bet text, and WriteParts splits lines over numbered
 * files.
 */
#include "engine/stream/ResultExport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

#include "engine/base/Gbk.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/stream/ChipStream.h"

namespace {

    const QString WrongMatchList = QStringLiteral("当前对阵信息有误，请重新选择对阵信息。");

    // Ids beyond this are no match ids; below it every whole double converts exactly.
    constexpr double LargestId = 9007199254740992.0; // 2^53

    // The match id of a match object when it is a whole number, as text of digits; empty otherwise.
    QString matchIdOf(const QJsonObject& match)
    {
        const QJsonValue id = match.value(QStringLiteral("id"));
        if (id.isDouble()) {
            // The range first: converting a double beyond 64 bits is undefined.
            const double v = id.toDouble();
            // NaN fails v >= 0, and a fraction fails the floor test: 1001.0 gives "1001", 10.5
            // gives empty text.
            if (v >= 0 && v <= LargestId && v == std::floor(v)) {
                return QString::number(qint64(v));
            }
            return QString();
        }
        // Digits only: "+1", " 1" or "1e3" would reach the slip line as written.
        const QString text = id.toString();
        // toString gives an empty text for a value that is no string, so a missing or boolean id
        // ends here too.
        if (text.isEmpty() || text.size() > 18) {
            return QString();
        }
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                return QString();
            }
        }
        return text;
    }

    // A position of a slip takes some of the outcomes 3, 1 and 0, or none.
    bool isSlipMask(uint8_t mask)
    {
        return (mask & ~CurLotDef::AllOutcomesMask) == 0;
    }

} // namespace

QString TResultExport::AddAprit(const QString& s)
{
    if (s.size() < 2) {
        return s;
    }
    QString r;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (i > 0) {
            r += u'/';
        }
        r += s[i];
    }
    return r;
}

QString TResultExport::GetDcCode(const TBinChipF& record, const QJsonArray& matches)
{
    struct Item
    {
        QString id;
        QString play;
        QString outcomes;
    };
    QList<Item> items;
    bool spf = false;
    bool rsp = false;
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        if (!isSlipMask(record[size_t(k)])) {
            return QString();
        }
        const QString outcomes = TAChipFunc::MaskToCommaItem(record[size_t(k)]);
        if (outcomes == QLatin1StringView("#")) {
            continue;
        }
        // Only kept positions need a match, so a match list shorter than the record is accepted
        // while the positions past its end are empty.
        if (k >= matches.size()) {
            return QString();
        }
        const QJsonObject match = matches[k].toObject();
        const QString id = matchIdOf(match);
        if (id.isEmpty()) {
            return QString();
        }
        const bool handicap = match.value(QStringLiteral("rq")).toBool();
        spf = spf || !handicap;
        rsp = rsp || handicap;
        items.append({id, handicap ? QStringLiteral("RSP") : QStringLiteral("SPF"), AddAprit(outcomes)});
    }
    if (items.isEmpty()) {
        return QString();
    }
    QStringList parts;
    QString line;
    // With both plays present each part has to name its own; with one play the name moves to the
    // front and is taken from the first item, as all share it.
    if (spf && rsp) {
        for (const Item& i : items) {
            parts.append(i.id + u'-' + i.play + u'=' + i.outcomes);
        }
        line = QStringLiteral("ZHH|") + parts.join(u',');
    } else {
        for (const Item& i : items) {
            parts.append(i.id + u'=' + i.outcomes);
        }
        line = items.first().play + u'|' + parts.join(u',');
    }
    // The count is of kept matches, not of outcomes: three matches with two outcomes each still
    // end in "|3*1|1".
    return line + u'|' + QString::number(items.size()) + QStringLiteral("*1|1");
}

bool TResultExport::CheckMatchList(const TChipStream& stream, const QJsonArray& matches, QString* error)
{
    for (qint64 i = 0; i < stream.RecordCount(); ++i) {
        const TBinChipF record = stream.Record(i);
        // Tested ahead of GetDcCode, which also returns an empty string for a bad mask, so that
        // this case gets its own message with the 1-based record number.
        if (!std::all_of(record.begin(), record.end(), isSlipMask)) {
            if (error) {
                *error = QStringLiteral("第 %1 注含有 3、1、0 以外的选号，无法生成投注码。").arg(i + 1);
            }
            return false;
        }
        if (GetDcCode(record, matches).isEmpty()) {
            if (error) {
                *error = WrongMatchList;
            }
            return false;
        }
    }
    return true;
}

QString TResultExport::CodeLines(const TChipStream& stream, const QJsonArray& matches)
{
    QString text;
    for (qint64 i = 0; i < stream.RecordCount(); ++i) {
        text += GetDcCode(stream.Record(i), matches) + QStringLiteral("\r\n");
    }
    return text;
}

QString TResultExport::MatchHeader(const QString& chipText, const QList<TFixture>& fixtures)
{
    QStringList lines = TAChipFunc::TextToLines(chipText);
    for (qsizetype k = 0; k < lines.size() && k < fixtures.size(); ++k) {
        QString head = QStringLiteral("[%1] ").arg(k + 1, 2, 10, QLatin1Char('0')) + fixtures[k].first +
                       QStringLiteral(" VS ") + fixtures[k].second;
        head = head.leftJustified(32, u' ', true);
        lines[k] = head + u'\t' + lines[k];
    }
    QString text = QStringLiteral("\r\n[本期对阵及用户投注情况]\r\n");
    for (const QString& line : lines) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

QString
TResultExport::InfoBlock(const QString& lotName, const QString& issue, const QString& chipText, const QDateTime& time)
{
    return QStringLiteral("[投注结果信息]\r\n") + QStringLiteral("彩票名称：") + lotName + QStringLiteral("\r\n") +
           QStringLiteral("彩票期号：") + (issue.isEmpty() ? QStringLiteral("未选择") : issue + QStringLiteral("期")) +
           QStringLiteral("\r\n") + QStringLiteral("投注复式：") + chipText + QStringLiteral("\r\n") +
           QStringLiteral("投注时间: ") + time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral("\r\n\r\n");
}

QString TResultExport::PartFileName(const QString& fileName, int part)
{
    const QString suffix = QStringLiteral("_%1").arg(part, 5, 10, QLatin1Char('0'));
    if (fileName.endsWith(QLatin1StringView(".txt"), Qt::CaseInsensitive)) {
        return fileName.left(fileName.size() - 4) + suffix + fileName.right(4);
    }
    return fileName + suffix + QStringLiteral(".txt");
}

int TResultExport::PartSize(const QString& answer)
{
    bool ok = false;
    // Zero and negative numbers are whole numbers too and pass through; WriteParts then puts all
    // lines into one part.
    const int n = answer.trimmed().toInt(&ok);
    return ok ? n : 200;
}

bool TResultExport::WriteParts(
    const QStringList& lines, int perFile, const QString& fileName, QStringList* written, QString* error)
{
    QStringList files;
    int part = 0;
    QByteArray bytes;
    qsizetype inPart = 0;
    // Writes the collected bytes as the next part and starts an empty one. QSaveFile replaces the
    // target only on commit, so a failure leaves no half-written part under that name.
    const auto flush = [&]() {
        const QString name = PartFileName(fileName, ++part);
        QSaveFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            if (error) {
                *error = QStringLiteral("无法保存文件 %1：%2").arg(QDir::toNativeSeparators(name), file.errorString());
            }
            return false;
        }
        files.append(name);
        bytes.clear();
        inPart = 0;
        return true;
    };
    bool ok = true;
    for (const QString& line : lines) {
        bytes += Gbk::encode(line);
        bytes += "\r\n";
        // Compared after counting, so a perFile of 0 or less never matches and the lines stay
        // together. Five lines at perFile 2 give parts of 2, 2 and 1.
        if (++inPart == perFile) {
            ok = flush();
            if (!ok) {
                break;
            }
        }
    }
    // Only a remainder is written here: four lines at perFile 2 are already out after the loop,
    // and an empty list creates no file.
    if (ok && inPart > 0) {
        ok = flush();
    }
    // Filled on failure too, with the parts saved before the failing one, which remain on disk.
    if (written) {
        *written = files;
    }
    return ok;
}
