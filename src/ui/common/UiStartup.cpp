#include "ui/common/UiStartup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "engine/base/AppContext.h"
#include "engine/base/Startup.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/SkinModule.h"
#include "ui/common/WindowOpeners.h"

bool InstallQtTranslations()
{
    // Once per process: the translator lives as long as the application.
    static QTranslator* translator = nullptr;
    if (translator) {
        return true;
    }
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QLocale(QLocale::Chinese, QLocale::China),
                      QStringLiteral("qtbase"),
                      QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(loaded)) {
        delete loaded;
        return false;
    }
    translator = loaded;
    return true;
}

void AddUiStartupSteps(TStartupRoutine& startup)
{
    startup.add(StartupStage::Skin, QStringLiteral("skin"), [](AppContext& context, QString* error) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) {
            if (error) {
                *error = QStringLiteral("没有窗口程序对象，无法显示窗口。");
            }
            return false;
        }
        TdtmdlSkin().apply(*app);
        // The standard buttons and dialogs speak the program's language whatever the desktop's is;
        // without the translations installed they stay English, which is no reason not to start.
        InstallQtTranslations();
        TfrmProgress::install();
        // Empty until the main window registers the windows of the folders it assembles.
        TWindowOpeners::install(context);
        return true;
    });
}
