#include "data/LotteryData.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "data/DayNumber.h"
#include "data/LotteryModule.h"
#include "engine/base/Gbk.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"

namespace {

    bool allDigits(const QString& text, qsizetype size)
    {
        if (text.size() != size) {
            return false;
        }
        for (QChar c : text) {
            if (c < u'0' || c > u'9') {
                return false;
            }
        }
        return true;
    }

    struct NumberField
    {
        TLotteryData::Field field;
        const QString TIssueFields::*text;
        const char16_t* label;
    };

    // In the order the window shows them; the sale comes first, as its check always has.
    const NumberField NumberFields[] = {
        {TLotteryData::Field::Sale, &TIssueFields::Sale, u"销售金额"},
        {TLotteryData::Field::Bonus1, &TIssueFields::Bonus1, u"一等奖金"},
        {TLotteryData::Field::Count1, &TIssueFields::Count1, u"一等奖个数"},
        {TLotteryData::Field::Bonus2, &TIssueFields::Bonus2, u"二等奖金"},
        {TLotteryData::Field::Count2, &TIssueFields::Count2, u"二等奖个数"},
    };

    qint64 numberOf(const QString& text)
    {
        return text.trimmed().toLongLong();
    }

    void setError(QString* error, const QString& text)
    {
        if (error) {
            *error = text;
        }
    }

    // The message, and below it what the database said.
    QString withReason(const QString& message, const QString& reason)
    {
        return reason.isEmpty() ? message : message + TShareFunc::CrLf + reason;
    }

    bool issueExists(const QString& issue, QString* error)
    {
        if (!issue.isEmpty() && TLotIssueOne::IssueExists(issue)) {
            return true;
        }
        setError(error, TLotteryData::IssueMissingText());
        return false;
    }

    // Runs the statements in one transaction; false (nothing changed) with the database's reason.
    bool runInTransaction(const QList<SqlQuery>& statements, QString* reason)
    {
        TdmLottery& dm = dmLottery();
        TransactionGuard tx(dm.conShare());
        if (!tx.isActive()) {
            *reason = dm.conShare().lastError();
            return false;
        }
        for (const SqlQuery& q : statements) {
            if (!dm.ExecSQL(q.sql, q.params)) {
                *reason = dm.LastError();
                return false;
            }
        }
        if (!tx.commit()) {
            *reason = dm.conShare().lastError();
            dm.SetLastError(*reason);
            return false;
        }
        return true;
    }

    bool writeLines(const QString& fileName, const QStringList& lines, QString* error)
    {
        const QByteArray bytes = Gbk::encodeLines(lines);
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            setError(
                error,
                QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
            return false;
        }
        return true;
    }

} // namespace

QString TIssueFields::LotIssue() const
{
    return Year.trimmed() + Number.trimmed();
}

const QString& TLotteryData::IssueMissingText()
{
    static const QString text = QStringLiteral("对不起，该期数据不存在！");
    return text;
}

TLotteryData::Field TLotteryData::CheckIssueFields(const TIssueFields& fields, QString* error)
{
    if (!allDigits(fields.Year.trimmed(), 4) || !allDigits(fields.Number.trimmed(), 3)) {
        setError(error, QStringLiteral("对不起，彩票期号必须为7位数字！"));
        return Field::Issue;
    }
    if (!fields.EndDate.isValid()) {
        setError(error, QStringLiteral("对不起，截止日期无效！"));
        return Field::EndDate;
    }
    for (const NumberField& f : NumberFields) {
        bool ok = false;
        (fields.*f.text).trimmed().toLongLong(&ok);
        if (!ok) {
            setError(error, QStringLiteral("对不起，%1必须为一整数！").arg(QString::fromUtf16(f.label)));
            return f.field;
        }
    }
    return Field::None;
}

SqlQuery TLotteryData::GetInsertSQL(const TIssueFields& fields, Field* failed, QString* error)
{
    const Field bad = CheckIssueFields(fields, error);
    if (failed) {
        *failed = bad;
    }
    if (bad != Field::None) {
        return SqlQuery();
    }
    return SqlQuery{QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, "
                                   "Bonus2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {fields.LotIssue(),
                     DayNumber::toDbText(DayNumber::fromDate(fields.EndDate)),
                     fields.Result.trimmed(),
                     numberOf(fields.Sale),
                     numberOf(fields.Count1),
                     numberOf(fields.Bonus1),
                     numberOf(fields.Count2),
                     numberOf(fields.Bonus2)}};
}

SqlQuery TLotteryData::GetUpdateSQL(const TIssueFields& fields, Field* failed, QString* error)
{
    const Field bad = CheckIssueFields(fields, error);
    if (failed) {
        *failed = bad;
    }
    if (bad != Field::None) {
        return SqlQuery();
    }
    return SqlQuery{QStringLiteral("UPDATE FL_Issue SET EndTime = ?, Result = ?, Sale = ?, Count1 = ?, Bonus1 = ?, "
                                   "Count2 = ?, Bonus2 = ? WHERE LotIssue = ?"),
                    {DayNumber::toDbText(DayNumber::fromDate(fields.EndDate)),
                     fields.Result.trimmed(),
                     numberOf(fields.Sale),
                     numberOf(fields.Count1),
                     numberOf(fields.Bonus1),
                     numberOf(fields.Count2),
                     numberOf(fields.Bonus2),
                     fields.LotIssue()}};
}

bool TLotteryData::InsertIssue(const SqlQuery& insert, QString* error)
{
    if (insert.sql.isEmpty() || !dmLottery().ExecSQL(insert.sql, insert.params)) {
        setError(error,
                 QStringLiteral("对不起，彩票期号信息添加失败！\r\n请检查是否该期数据已经存在，或者数据输入错误。"));
        return false;
    }
    return true;
}

bool TLotteryData::UpdateIssue(const SqlQuery& update, QString* error)
{
    TdmLottery& dm = dmLottery();
    if (update.sql.isEmpty() || !dm.ExecSQL(update.sql, update.params)) {
        setError(error, withReason(QStringLiteral("对不起，本期数据保存失败！"), dm.LastError()));
        return false;
    }
    if (dm.conShare().changes() == 0) {
        setError(error, IssueMissingText());
        return false;
    }
    return true;
}

TIssueRows TLotteryData::LoadIssues(bool* ok)
{
    TdmLottery& dm = dmLottery();
    Statement st = dm.OpenQuery(QStringLiteral("SELECT LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2 "
                                               "FROM FL_Issue ORDER BY LotIssue DESC"));
    TIssueRows rows;
    while (st.next()) {
        TIssueRow row;
        row.LotIssue = st.text(0).trimmed();
        row.EndTime = DayNumber::fromDbText(st.text(1));
        row.Result = st.text(2).trimmed();
        row.Sale = st.int64(3);
        row.Count1 = st.int64(4);
        row.Bonus1 = st.int64(5);
        row.Count2 = st.int64(6);
        row.Bonus2 = st.int64(7);
        rows.push_back(std::move(row));
    }
    if (st.hasError()) {
        dm.SetLastError(st.errorString());
    }
    if (ok) {
        *ok = !st.hasError();
    }
    return rows;
}

bool TLotteryData::DeleteIssue(const QString& issue, QString* error)
{
    QList<SqlQuery> statements;
    for (const char* table : {"FL_LossRatio", "FL_MediaCommend", "FL_Player", "FL_Issue"}) {
        statements.append({QStringLiteral("DELETE FROM %1 WHERE LotIssue = ?").arg(QLatin1StringView(table)), {issue}});
    }
    QString reason;
    if (!runInTransaction(statements, &reason)) {
        setError(error, withReason(QStringLiteral("对不起，删除 [%1] 期彩票记录失败！").arg(issue), reason));
        return false;
    }
    return true;
}

bool TLotteryData::ClearAllIssues(QString* error)
{
    QList<SqlQuery> statements;
    for (const char* table : {"FL_LossRatio", "FL_MediaCommend", "FL_Player", "FL_Issue"}) {
        statements.append({QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(table)), {}});
    }
    QString reason;
    if (!runInTransaction(statements, &reason)) {
        setError(error, withReason(QStringLiteral("对不起，清空彩票期号失败！"), reason));
        return false;
    }
    return true;
}

bool TLotteryData::SaveFixtures(const QString& issue, const TArrTeamVs& lines, QString* error)
{
    if (!issueExists(issue, error)) {
        return false;
    }
    QList<SqlQuery> statements;
    statements.append({QStringLiteral("DELETE FROM FL_Player WHERE LotIssue = ?"), {issue}});
    for (int i = 0; i < CurLotDef::MatchCount; ++i) {
        const TTeamVs line = size_t(i) < lines.size() ? lines[size_t(i)] : TTeamVs();
        const QString host = line.sHostTeam.trimmed();
        const QString visit = line.sVisitTeam.trimmed();
        statements.append({QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {issue,
                            i + 1,
                            line.MatchID,
                            host.isEmpty() ? QStringLiteral("主队") : host,
                            visit.isEmpty() ? QStringLiteral("客队") : visit}});
    }
    QString reason;
    if (!runInTransaction(statements, &reason)) {
        setError(error, withReason(QStringLiteral("对不起，%1 期足彩对阵表更新失败！").arg(issue), reason));
        return false;
    }
    return true;
}

bool TLotteryData::DeleteFixtures(const QString& issue, QString* error)
{
    TdmLottery& dm = dmLottery();
    if (!dm.ExecSQL(QStringLiteral("DELETE FROM FL_Player WHERE LotIssue = ?"), {issue})) {
        setError(error, withReason(QStringLiteral("对不起，删除本期对阵失败！"), dm.LastError()));
        return false;
    }
    return true;
}

bool TLotteryData::SaveOdds(const QString& issue, const QString& oddsText, QString* error)
{
    if (!issueExists(issue, error)) {
        return false;
    }
    const QList<SqlQuery> statements = {
        {QStringLiteral("DELETE FROM FL_LossRatio WHERE LotIssue = ? AND PubCompany = 1"), {issue}},
        {QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, PubDate) VALUES (?, 1, ?, ?)"),
         {issue, oddsText, DayNumber::toDateText(DayNumber::today())}},
    };
    QString reason;
    if (!runInTransaction(statements, &reason)) {
        setError(error, withReason(QStringLiteral("对不起，保存赔率数据失败！"), reason));
        return false;
    }
    return true;
}

bool TLotteryData::DeleteOdds(const QString& issue, QString* error)
{
    TdmLottery& dm = dmLottery();
    if (!dm.ExecSQL(QStringLiteral("DELETE FROM FL_LossRatio WHERE LotIssue = ? AND PubCompany = 1"), {issue})) {
        setError(error, withReason(QStringLiteral("对不起，删除本期赔率数据失败！"), dm.LastError()));
        return false;
    }
    return true;
}

bool TLotteryData::SaveOddsFile(const QString& fileName, const QString& oddsText, QString* error)
{
    QString reason;
    if (!TShareFunc::SaveTextFile(fileName, oddsText, &reason)) {
        setError(error, QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(fileName), reason));
        return false;
    }
    return true;
}

TMediaTips TLotteryData::GetMediaTips(const QString& issue, bool* ok)
{
    TdmLottery& dm = dmLottery();
    Statement st = dm.OpenQuery(
        QStringLiteral("SELECT MediaName, Commend FROM FL_MediaCommend WHERE LotIssue = ? ORDER BY MediaName"),
        {issue});
    TMediaTips tips;
    while (st.next()) {
        tips.append({st.text(0), st.text(1)});
    }
    if (st.hasError()) {
        dm.SetLastError(st.errorString());
    }
    if (ok) {
        *ok = !st.hasError();
    }
    return tips;
}

QString TLotteryData::MediaTipName(const QString& name, const QString& bet, bool addCount)
{
    QString stored = name;
    // The name is the first field of a named bet list line and one line of a list.
    for (QChar c : {QChar(u'|'), QChar(u'\r'), QChar(u'\n')}) {
        stored.replace(c, u'_');
    }
    stored = stored.trimmed();
    if (addCount) {
        stored += u'_' + QString::number(TAChipFunc::TextBetCount(NormalizeMediaBet(bet)));
    }
    return stored;
}

QString TLotteryData::NormalizeMediaBet(const QString& bet)
{
    QString text = bet.trimmed();
    text.remove(u' ');
    return TAChipFunc::CommaToCompactText(text);
}

QString TLotteryData::CheckMediaBet(const QString& bet)
{
    const QString text = NormalizeMediaBet(bet);
    if (text.isEmpty()) {
        return QStringLiteral("对不起，请输入一个完整的单式或复式投注！");
    }
    // A tip may leave matches open, but one of no outcome at all recommends nothing.
    if (!TAChipFunc::HasOutcome(text)) {
        return QStringLiteral("对不起，媒体推荐投注不能为空，请至少选择一个号码！");
    }
    return TAChipFunc::CheckText(text, CurLotDef::MatchCount);
}

bool TLotteryData::AddMediaTip(const QString& issue, const TMediaTip& tip, QString* error)
{
    const QString name = MediaTipName(tip.MediaName, tip.Commend, false);
    if (name.isEmpty()) {
        setError(error, QStringLiteral("对不起，请输入媒体名称！"));
        return false;
    }
    const QString message = CheckMediaBet(tip.Commend);
    if (!message.isEmpty()) {
        setError(error, message);
        return false;
    }
    if (!issueExists(issue, error)) {
        return false;
    }
    const QString duplicate = QStringLiteral("添加失败，可能本期已经有同名媒体数据存在！");
    // The table's own key folds ASCII letters only; names in other scripts differ in case too.
    bool ok = false;
    const QStringList names = dmLottery().QueryColumnValues(
        QStringLiteral("SELECT MediaName FROM FL_MediaCommend WHERE LotIssue = ?"), {issue}, &ok);
    if (!ok) {
        setError(error, withReason(duplicate, dmLottery().LastError()));
        return false;
    }
    for (const QString& existing : names) {
        if (existing.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            setError(error, duplicate);
            return false;
        }
    }
    const QString bet = NormalizeMediaBet(tip.Commend);
    if (!dmLottery().ExecSQL(
            QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, FsCount) VALUES (?, ?, ?, ?)"),
            {issue, name, bet, qint64(TAChipFunc::TextBetCount(bet))})) {
        setError(error, withReason(duplicate, dmLottery().LastError()));
        return false;
    }
    return true;
}

bool TLotteryData::UpdateMediaTip(const QString& issue, const TMediaTip& tip, QString* error)
{
    const QString message = CheckMediaBet(tip.Commend);
    if (!message.isEmpty()) {
        setError(error, message);
        return false;
    }
    TdmLottery& dm = dmLottery();
    const QString bet = NormalizeMediaBet(tip.Commend);
    if (!dm.ExecSQL(QStringLiteral("UPDATE FL_MediaCommend SET Commend = ?, MatchNum = 0, FsCount = ? "
                                   "WHERE LotIssue = ? AND MediaName = ?"),
                    {bet, qint64(TAChipFunc::TextBetCount(bet)), issue, tip.MediaName})) {
        setError(error, withReason(QStringLiteral("对不起，媒体推荐投注保存失败！"), dm.LastError()));
        return false;
    }
    if (dm.conShare().changes() == 0) {
        setError(error, QStringLiteral("对不起，本期没有媒体“%1”的推荐数据！").arg(tip.MediaName));
        return false;
    }
    return true;
}

bool TLotteryData::DeleteMediaTips(const QString& issue, const QStringList& names, QString* error)
{
    QList<SqlQuery> statements;
    for (const QString& name : names) {
        statements.append(
            {QStringLiteral("DELETE FROM FL_MediaCommend WHERE LotIssue = ? AND MediaName = ?"), {issue, name}});
    }
    QString reason;
    if (!runInTransaction(statements, &reason)) {
        setError(error, withReason(QStringLiteral("对不起，删除媒体推荐数据失败！"), reason));
        return false;
    }
    return true;
}

bool TLotteryData::ClearMediaTips(const QString& issue, QString* error)
{
    TdmLottery& dm = dmLottery();
    if (!dm.ExecSQL(QStringLiteral("DELETE FROM FL_MediaCommend WHERE LotIssue = ?"), {issue})) {
        setError(error, withReason(QStringLiteral("对不起，删除媒体推荐数据失败！"), dm.LastError()));
        return false;
    }
    return true;
}

bool TLotteryData::ExportMediaTips(const QString& fileName, const TMediaTips& tips, QString* error)
{
    const bool named = QFileInfo(fileName).suffix().compare(QLatin1StringView("mdc"), Qt::CaseInsensitive) == 0;
    QStringList lines;
    for (const TMediaTip& tip : tips) {
        lines.append(named ? tip.MediaName.trimmed() + u'|' + tip.Commend.trimmed() : tip.Commend.trimmed());
    }
    return writeLines(fileName, lines, error);
}

QString TLotteryData::MediaCommendsText(const TMediaTips& tips)
{
    QStringList bets;
    for (const TMediaTip& tip : tips) {
        bets.append(tip.Commend.trimmed());
    }
    return bets.join(TShareFunc::CrLf);
}
