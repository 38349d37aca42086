/*
 * Supplies the issue combo with its items, start index and closing-time text, and stores a chosen
 * match list as an issue. The class keeps no state: everything is read from or written to the
 * settings and TLotIssueOne on each call. SaveIssue runs its checks and questions first and
 * imports last, so an early return stores nothing.
 */
#include "services/IssueChoice.h"

#include "data/DayNumber.h"
#include "data/LotIssue.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/ShareFunc.h"
#include "services/QmDialogs.h"

QStringList TIssueChoice::IssueItems()
{
    const bool all = MainIni().ReadBool(QStringLiteral("SYSTEM"), QStringLiteral("chkShowExceed"), true);
    // Skipping empty parts keeps a trailing line break from becoming a blank item, and makes an
    // empty text an empty list, which DefaultIndex answers with -1.
    return TLotIssueOne::GetIssueList(all).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

int TIssueChoice::DefaultIndex(const QStringList& items, double today)
{
    if (items.isEmpty()) {
        return -1;
    }
    if (today == 0) {
        today = DayNumber::today();
    }
    const qsizetype i = items.indexOf(TLotIssueOne::GetCurrentIssue(today - 1));
    return i < 0 ? 0 : int(i);
}

QString TIssueChoice::EndTimeText(const QString& issue)
{
    const double end = TLotIssueOne::GetEndTime(issue);
    if (end == 0) {
        return QString();
    }
    return DayNumber::toDate(end).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 截止");
}

bool TIssueChoice::IsIssueNumber(const QString& text)
{
    if (text.size() != 7) {
        return false;
    }
    // Compares with ASCII digits; QChar::isDigit would also accept full-width ones.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

QString TIssueChoice::SaveIssue(const std::optional<QJsonArray>& matchList)
{
    if (!matchList || matchList->isEmpty()) {
        TShareFunc::InfoBox(QStringLiteral("当前对阵信息为空，请选择场次后保存！"));
        return QString();
    }
    const std::optional<QString> answer = InputQuery(QStringLiteral("提示"),
                                                     QStringLiteral("自定义期号(格式如:2021001)"),
                                                     QString::number(TLotIssueOne::GetNextIssueNo()));
    // No answer ends silently, while an empty one goes on and fails the digit check with a box.
    if (!answer) {
        return QString();
    }
    const QString number = answer->trimmed();
    // "0000000" passes the digit check but converts to 0, so the value is tested too.
    if (!IsIssueNumber(number) || number.toInt() <= 0) {
        TShareFunc::InfoBox(QStringLiteral("期号输入有误，请重新保存输入新期号！"));
        return QString();
    }
    if (TLotIssueOne::IssueExists(number) &&
        TShareFunc::QuestionBox(QStringLiteral("期号 %1 已经存在是否覆盖?").arg(number)) != Prompter::Yes) {
        return QString();
    }
    if (TLotIssueOne::ImportIssueJson(number.toInt(), *matchList) <= 0) {
        TShareFunc::WarningBox(QStringLiteral("当前对阵信息保存成功失败，请重新选对阵后重试！"));
        return QString();
    }
    return number;
}

QString TIssueChoice::SavedText()
{
    return QStringLiteral("当前对阵信息保存成功！");
}

QString TIssueChoice::TimerTipText()
{
    return QStringLiteral("请先使用“选场次”后，再点“保存场次”来生成期号，用于复盘或更新开奖号！\r\n"
                          "数据更新仅更新已保存期次开奖号!");
}
