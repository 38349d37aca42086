// A scripted input device for the program itself, which a test runs as a separate process: Qt loads it
// as a generic plug-in (QT_QPA_GENERIC_PLUGINS=lantutestinput, from QT_PLUGIN_PATH). Once the main
// window shows the control named by LANTU_TEST_CLICK, it clicks it as the player would, then makes
// the file LANTU_TEST_CLICKED, so that the test knows the click is done.

#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

    class TScriptedInput : public QObject
    {
    public:
        TScriptedInput()
        {
            m_timer.setInterval(50);
            connect(&m_timer, &QTimer::timeout, this, &TScriptedInput::look);
            // Started from the loop: the application is still being made here.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_timer.start();
                },
                Qt::QueuedConnection);
        }

    private:
        void look()
        {
            const QString name = qEnvironmentVariable("LANTU_TEST_CLICK");
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible() || !top->inherits("TfrmMainBase")) {
                    continue;
                }
                auto* target = top->findChild<QWidget*>(name);
                if (!target || !target->isVisible()) {
                    continue;
                }
                m_timer.stop();
                QTest::mouseClick(target, Qt::LeftButton);
                QFile done(qEnvironmentVariable("LANTU_TEST_CLICKED"));
                if (!done.open(QIODevice::WriteOnly)) {
                    qWarning("scripted input: cannot write %s", qPrintable(done.fileName()));
                }
                return;
            }
        }

        QTimer m_timer;
    };

} // namespace

class TScriptedInputPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ScriptedInput.json")

public:
    QObject* create(const QString& key, const QString&) override
    {
        return key.compare(QLatin1StringView("lantutestinput"), Qt::CaseInsensitive) == 0 ? new TScriptedInput
                                                                                          : nullptr;
    }
};

#include "ScriptedInput.moc"
