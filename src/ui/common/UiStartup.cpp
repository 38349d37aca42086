#include "ui/common/UiStartup.h"

#include <QApplication>

#include "engine/base/AppContext.h"
#include "engine/base/Startup.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/SkinModule.h"

void AddUiStartupSteps(TStartupRoutine& startup)
{
    startup.add(StartupStage::Skin, QStringLiteral("skin"), [](AppContext&, QString* error) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) {
            if (error) {
                *error = QStringLiteral("没有窗口程序对象，无法显示窗口。");
            }
            return false;
        }
        TdtmdlSkin().apply(*app);
        TfrmProgress::install();
        return true;
    });
}
