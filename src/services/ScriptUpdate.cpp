#include "services/ScriptUpdate.h"

#include <QFile>
#include <QRegularExpression>

#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/Gbk.h"
#include "engine/base/ServerConfig.h"

namespace {

    // Removes the work file when the run leaves, on every way out.
    class RemovedOnExit
    {
    public:
        explicit RemovedOnExit(const QString& file)
            : m_file(file)
        {
        }
        ~RemovedOnExit()
        {
            QFile::remove(m_file);
        }
        RemovedOnExit(const RemovedOnExit&) = delete;
        RemovedOnExit& operator=(const RemovedOnExit&) = delete;

    private:
        QString m_file;
    };

} // namespace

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

TScriptUpdate::Result TScriptUpdate::Run(TScriptUpdateKind kind, const TScriptUpdateSteps& steps)
{
    const QString file = WorkFile();
    const RemovedOnExit removed(file);
    // A script left by an earlier run is never taken for this one's.
    QFile::remove(file);
    const QString address = Url(kind);
    if (address.isEmpty() || !steps.download || !steps.download(address, file) || !QFile::exists(file)) {
        return Result::NotDownloaded;
    }
    QFile script(file);
    if (!script.open(QIODevice::ReadOnly)) {
        return Result::NothingRan;
    }
    bool isText = false;
    const QString text = Gbk::decodeUtf8OrGbk(script.readAll(), &isText);
    script.close();
    // Bytes that are neither would go into the tables as garbled names.
    if (!isText) {
        return Result::NotText;
    }
    if (steps.applying) {
        steps.applying();
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return dmLottery().ExecSQLList(text.split(lineBreak)) > 0 ? Result::Updated : Result::NothingRan;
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

QString TScriptUpdate::NotTextText(TScriptUpdateKind kind)
{
    const QString head = kind == TScriptUpdateKind::Match ? QStringLiteral("对不起，更新联赛对阵及比分数据失败！")
                                                          : QStringLiteral("对不起，更新彩票玩法失败！");
    return head + QStringLiteral("\r\n下载的数据文件既不是 UTF-8 也不是 GBK 文本，没有执行。");
}

const QString& TScriptUpdate::ServerBusyText()
{
    static const QString s = QStringLiteral("网络忙或数据服务器不可用，请稍后再试！");
    return s;
}
