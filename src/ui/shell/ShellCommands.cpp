/*
 * Starts desktop tools and runs the two script updates, telling the user the outcome in a message
 * box. Each update fills a TScriptUpdateSteps with callbacks and hands it to TScriptUpdate::Run,
 * which then drives the download, the change of display and the script's run through them. The
 * callbacks that use the shared download window hold it through a QPointer and test it first,
 * since it can vanish while events are handled. That window is freed before the outcome is
 * reported.
 */
#include "ui/shell/ShellCommands.h"

#include <QPointer>
#include <QWidget>

#include "engine/base/ServerConfig.h"
#include "engine/base/ShareFunc.h"
#include "engine/base/WorkThread.h"
#include "services/DataUpdate.h"
#include "services/ScriptUpdate.h"
#include "services/ToolPrograms.h"
#include "ui/services/DownLoadForm.h"

namespace {

    // The download error comes in apart from why: a caller whose download has already shown its
    // own failure passes an empty text, and NotDownloaded then stays silent.
    void report(TScriptUpdateKind kind,
                TScriptUpdate::Result result,
                const QString& downloadError,
                const QString& why,
                QWidget* parent)
    {
        switch (result) {
        case TScriptUpdate::Result::NotDownloaded:
            // Only what the download itself says; a cancelled one says nothing.
            if (!downloadError.isEmpty()) {
                TShareFunc::InfoBox(downloadError, parent);
            }
            break;
        case TScriptUpdate::Result::NothingRan:
            TShareFunc::WarningBox(TScriptUpdate::NothingRanText(kind), parent);
            break;
        case TScriptUpdate::Result::Stopped:
            TShareFunc::WarningBox(TScriptUpdate::StoppedText(kind, why), parent);
            break;
        case TScriptUpdate::Result::Updated:
            TShareFunc::InfoBox(TScriptUpdate::SuccessText(kind), parent);
            break;
        }
    }

    // The script runs beside the shared download window, which shows its step and offers Cancel.
    void runInTheWindow(TScriptUpdateSteps& steps, const QPointer<TfrmDownLoad>& form)
    {
        steps.cancel = form->CancelFlag();
        // The lambda keeps its own copy of the QPointer, so it does not depend on this function's
        // parameter. If the window is gone, the work still runs, through RunBeside.
        steps.runBeside = [form](const std::function<void()>& work) {
            if (form) {
                form->RunStep(work);
            } else {
                RunBeside(work);
            }
        };
    }

} // namespace

void StartToolProgram(QWidget* parent, const QString& which)
{
    if (!TToolPrograms::Start(which)) {
        TShareFunc::InfoBox(TToolPrograms::MissingText(), parent);
    }
}

void RunMatchScriptUpdate(QWidget* parent)
{
    if (!TDataUpdate::HasServerAnswer()) {
        TShareFunc::WarningBox(TScriptUpdate::ServerBusyText(), parent);
        return;
    }
    if (!TServerConfig::CheckHost(TServerConfig::DataHostKey(), true)) {
        return;
    }
    // The window handles events while it downloads; whatever happens there, it is not used once gone.
    const QPointer<TfrmDownLoad> form(frmDownLoad());
    form->SetStepCount(2);
    form->SetStep(1);
    form->SetInfo(QStringLiteral("下载数据"));
    form->SetMode(0);
    form->show();
    form->repaint();
    QString downloadError;
    TScriptUpdateSteps steps;
    // downloadError is captured by reference, which holds because Run is called before this
    // function returns. The text is fetched here because the window is freed before report needs
    // it.
    steps.download = [form, &downloadError](const QString& address, const QString& file) {
        if (!form) {
            return false;
        }
        const bool ok = form->Download(address, file);
        // Tested again, as the window can disappear during Download; the failure then goes on
        // without a text.
        if (!ok && form) {
            downloadError = form->GetErrorText();
        }
        return ok;
    };
    steps.applying = [form] {
        if (form) {
            form->NextStep();
            form->SetInfo(QStringLiteral("更新数据"));
            form->SetMode(1);
        }
    };
    runInTheWindow(steps, form);
    QString why;
    const TScriptUpdate::Result result = TScriptUpdate::Run(TScriptUpdateKind::Match, steps, &why);
    frmDownLoadFree();
    report(TScriptUpdateKind::Match, result, downloadError, why, parent);
}

void RunLotRuleScriptUpdate(QWidget* parent)
{
    if (!TServerConfig::CheckHost(TServerConfig::DataHostKey(), true)) {
        return;
    }
    TScriptUpdateSteps steps;
    // The download window reports its own failure.
    steps.download = [](const QString& address, const QString& file) {
        return TfrmDownLoad::DownloadFile(address, file, true, true);
    };
    // The script runs in the shared window, so that it can be cancelled and nothing else starts meanwhile.
    const QPointer<TfrmDownLoad> form(frmDownLoad());
    // Up to this callback the shared window exists but has not been shown, as the download uses a
    // window of its own.
    steps.applying = [form] {
        if (form) {
            form->SetStepCount(1);
            form->SetStep(1);
            form->SetInfo(QStringLiteral("更新数据"));
            form->SetMode(1);
            form->show();
        }
    };
    runInTheWindow(steps, form);
    QString why;
    const TScriptUpdate::Result result = TScriptUpdate::Run(TScriptUpdateKind::LotRule, steps, &why);
    frmDownLoadFree();
    report(TScriptUpdateKind::LotRule, result, QString(), why, parent);
}
