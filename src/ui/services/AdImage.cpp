/*
 * Joins a background fetch of the ad list with a timer that steps through the ads. The fetch hands
 * its list to the rotation, and each tick asks the rotation what to show, with pictures read from
 * the user's settings store. The address must be set before activation, and a changed address
 * counts from the next activation.
 */
#include "ui/services/AdImage.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "engine/base/ShareFunc.h"
#include "services/AppPath.h"
#include "services/AsyncCall.h"
#include "services/DBIniFile.h"
#include "ui/common/BaseFrame.h"

TAdImage::TAdImage(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("imgAd"));
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrAd"));
    m_timer->setInterval(TickInterval);
    connect(m_timer, &QTimer::timeout, this, &TAdImage::TimerTick);
}

TAdImage::~TAdImage()
{
    SetActive(false);
}

void TAdImage::SetActive(bool value)
{
    if (!value) {
        m_timer->stop();
        return;
    }
    TDBIniFile* ini = UserIni();
    if (m_host.isEmpty() || !ini) {
        return;
    }
    // Both callables share ownership of the list, so it outlives this function. The guarded
    // pointer drops the result when the widget is gone before the fetch ends.
    auto list = std::make_shared<TArrImgAdRec>();
    QPointer<TAdImage> self(this);
    TAsyncCall::Create(
        [list, ini](const QString& address) {
            *list = TAdImageList::Fetch(address, *ini);
        },
        [self, list](TAsyncCall&) {
            if (self) {
                self->m_rotation.SetList(*list);
                Q_EMIT self->listLoaded();
            }
        },
        m_host);
    // Starts without waiting for the fetch; until the new list arrives, ticks work with the list
    // the rotation already has.
    m_timer->start();
}

bool TAdImage::Active() const
{
    return m_timer->isActive();
}

void TAdImage::SetAdHostUrl(const QString& address)
{
    m_host = address.trimmed();
}

const QString& TAdImage::AdHostUrl() const
{
    return m_host;
}

const QString& TAdImage::AdLinkUrl() const
{
    return m_link;
}

const TAdRotation& TAdImage::Rotation() const
{
    return m_rotation;
}

void TAdImage::TimerTick()
{
    const TDBIniFile* ini = UserIni();
    if (!ini) {
        return;
    }
    const std::optional<TAdRotation::Shown> shown = m_rotation.Tick([ini](const QString& key) {
        return TryLoadPicture(*ini, TAdImageList::Section(), key);
    });
    if (!shown) {
        return;
    }
    QPixmap picture;
    // Data that is no readable JPG ends the step before anything changes, so picture, hint and
    // link still belong to the same ad.
    if (!picture.loadFromData(shown->picture, "JPG")) {
        return;
    }
    setPixmap(picture);
    // The host's texts are plain text.
    setToolTip(shown->hint.isEmpty() ? QString() : TfraBase::PlainHint(shown->hint));
    m_link = shown->link;
}

void TAdImage::AdClick()
{
    TShareFunc::OpenInBrowser(m_link);
}

void TAdImage::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the picture and released outside it does not open the link.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        AdClick();
    }
    QLabel::mouseReleaseEvent(event);
}
