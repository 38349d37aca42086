#include <QApplication>
#include <QMessageBox>

#include <cstdio>

#include "data/ExtIniFile.h"
#include "engine/AppContext.h"
#include "engine/AppInfo.h"
#include "ui/common/GuiPrompter.h"
#include "ui/common/SkinModule.h"
#include "ui/shell/MainForm.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lantu"));
    QApplication::setApplicationDisplayName(AppInfo::productName());
    QApplication::setApplicationVersion(AppInfo::versionText());

    GuiPrompter prompter;
    AppContext::Options options;
    options.programFolder = AppContext::resolveProgramFolder(QApplication::arguments());
    options.prompter = &prompter;
    AppContext context(options);
    if (!context.isValid()) {
        QMessageBox::critical(nullptr, QStringLiteral("系统提示"), context.errorString());
        return 1;
    }

    TdtmdlSkin skin;
    skin.apply(app);

    int rc = 0;
    {
        TfrmMain mainForm;
        mainForm.show();
        rc = QApplication::exec();
    }
    return rc;
}
