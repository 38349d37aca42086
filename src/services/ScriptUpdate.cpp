/*
 * Fetches an SQL script from the data host, runs it on the lottery database and supplies the texts
 * for each outcome. Run leads the way: it downloads to the work file, reads the script, begins,
 * executes it beside the window and commits only when it was not stopped and something ran. The
 * kind selects just the path and the wording; both kinds share one work file, so two runs must not
 * overlap.
 */
#include "services/ScriptUpdate.h"

#include <QFile>

#include "data/LotteryModule.h"
#include "data/ScriptRun.h"
#include "engine/base/AppContext.h"
#include "engine/base/QmTempFile.h"
#include "engine/base/ServerConfig.h"
#include "engine/base/WorkThread.h"

QString TScriptUpdate::Path(TScriptUpdateKind kind)
{
    return kind == TScriptUpdateKind::Match ? QStringLiteral("data/zc/match.sql")
                                            : QStringLiteral("data/zc/LotRule.sql");
}

QString TScriptUpdate::Url(TScriptUpdateKind kind)
{
    const QString host = TServerConfig::DataHost();
    return host.isEmpty() ? QString() : TServerConfig::Url(host, Path(kind));
}

QString TScriptUpdate::WorkFile()
{
    return AppContext::current().workFile(QStringLiteral("~team.sql"));
}

TScriptUpdate::Result TScriptUpdate::Run(TScriptUpdateKind kind, const TScriptUpdateSteps& steps, QString* why)
{
    // Sets why for the Stopped result only; the other results leave the caller's text as it was.
    const auto stopped = [why](const QString& text) {
        if (why) {
            *why = text;
        }
        return Result::Stopped;
    };
    const QString file = WorkFile();
    // Declared before the first return, so the work file is removed on every way out.
    const TRemovedOnExit removed({file});
    // A script left by an earlier run is never taken for this one's.
    QFile::remove(file);
    const QString address = Url(kind);
    // The file must exist as well: a download step that reports success without writing one still
    // counts as NotDownloaded.
    if (address.isEmpty() || !steps.download || !steps.download(address, file) || !QFile::exists(file)) {
        return Result::NotDownloaded;
    }
    if (steps.applying) {
        steps.applying();
    }
    TScriptRun run(dmLottery());
    run.SetCancelFlag(steps.cancel);
    QStringList lines;
    QString error;
    if (!run.ReadScriptFile(file, lines, &error) || !run.Begin(&error)) {
        return stopped(error);
    }
    int ran = 0;
    // Captures ran, run and lines by reference, so a runBeside step must not return before the
    // work has ended.
    const auto work = [&] {
        ran = run.Run(lines);
    };
    if (steps.runBeside) {
        steps.runBeside(work);
    } else {
        RunBeside(work);
    }
    // Checked before the count, so a script cancelled before its first statement is reported as
    // Stopped, not as NothingRan.
    if (run.Stopped() != TScriptRun::Stop::None) {
        return stopped(run.StopText());
    }
    if (ran <= 0) {
        return Result::NothingRan;
    }
    // Success is reported only after the commit; if that fails, its error becomes the reason for
    // Stopped.
    return run.Commit(&error) ? Result::Updated : stopped(error);
}

QString TScriptUpdate::SuccessText(TScriptUpdateKind kind)
{
    return kind == TScriptUpdateKind::Match ? QStringLiteral("恭喜，联赛对阵及比分数据更新成功！")
                                            : QStringLiteral("恭喜，彩票玩法在线升级成功！");
}

QString TScriptUpdate::NothingRanText(TScriptUpdateKind kind)
{
    return kind == TScriptUpdateKind::Match
               ? QStringLiteral(
                     "对不起，更新联赛对阵及比分数据失败！\r\n可能您的联赛对阵及比分数据已经更新，或者服务器未"
                     "提供最新数据下载！")
               : QStringLiteral(
                     "对不起，更新彩票玩法失败！\r\n可能您的彩票玩法已经更新，或者服务器未提供最新数据下载！");
}

QString TScriptUpdate::StoppedText(TScriptUpdateKind kind, const QString& why)
{
    const QString failed = kind == TScriptUpdateKind::Match ? QStringLiteral("对不起，更新联赛对阵及比分数据失败！")
                                                            : QStringLiteral("对不起，更新彩票玩法失败！");
    // Three lines: the failure, the reason, and the assurance that no data changed, which fits
    // only a run that did not commit.
    return failed + QStringLiteral("\r\n") + why + QStringLiteral("\r\n数据没有任何改动。");
}

const QString& TScriptUpdate::ServerBusyText()
{
    static const QString s = QStringLiteral("网络忙或数据服务器不可用，请稍后再试！");
    return s;
}
