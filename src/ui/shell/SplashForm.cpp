/*
 * Shows a frameless picture window while the program starts and closes it by timer or on request.
 * ShowSplash creates it on the heap, loads the picture, centres the window, shows it and starts
 * the three-second timer; the timeout closes it, and closing deletes it. Callers hold it through a
 * QPointer, because that deletion can come before Release is called.
 */
#include "ui/shell/SplashForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "services/DBIniFile.h"
#include "services/QmDB.h"

TfrmSplash::TfrmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Its closing must not end the program while the main window is not shown yet.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(Width, Height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Stretches a picture of another size to the fixed 510 × 262 window.
    Image1->setScaledContents(true);
    layout->addWidget(Image1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &TfrmSplash::TimeUp);
}

TfrmSplash::~TfrmSplash() = default;

// The file takes precedence: once it exists, the store is not asked, even if the picture does not
// load.
bool TfrmSplash::LoadPicture()
{
    QPixmap picture;
    const QString file = AppContext::current().appFile(QStringLiteral("soft/splash.jpg"));
    if (QFileInfo::exists(file)) {
        picture.load(file);
    } else if (TQmDB* store = QmDB(); store && store->isOpen()) {
        if (const auto bytes =
                TryLoadPicture(store->GetSysIni(), QStringLiteral("image"), QStringLiteral("splash.jpg"))) {
            picture.loadFromData(*bytes, "JPEG");
        }
    }
    Image1->setPixmap(picture);
    return !picture.isNull();
}

QPointer<TfrmSplash> TfrmSplash::ShowSplash()
{
    auto* splash = new TfrmSplash;
    splash->LoadPicture();
    // Without a primary screen the window is not moved and stays at its default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = splash->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        splash->move(frame.topLeft());
    }
    splash->show();
    splash->Timer1->start();
    // Painted before the main window's creation keeps the event loop waiting.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return splash;
}

bool TfrmSplash::TimerTick()
{
    if (!Timer1->isActive()) {
        return false;
    }
    // Stopped first, so that the timeout does not come a second time.
    Timer1->stop();
    TimeUp();
    return true;
}

void TfrmSplash::TimeUp()
{
    close();
}

void TfrmSplash::Release(QPointer<TfrmSplash>& splash)
{
    // Also when its own closing has only scheduled its deletion: deleting it now drops that.
    delete splash.data();
    splash.clear();
}
