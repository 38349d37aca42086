#pragma once

// The image ad of the main window's tool bar: a picture that fills its panel and rotates through the
// ads of the maker's data host once a second, with the ad's text as hint; a click opens the ad's
// link in the browser (http and https only). Activating it fetches the list and its pictures on a
// background call; the last complete set is shown when the host cannot be reached. Without an
// address it stays inactive.

#include <QLabel>
#include <QString>

#include "services/AdImageList.h"

class QTimer;

class TAdImage : public QLabel
{
    Q_OBJECT

public:
    static constexpr int TickInterval = 1000;

    explicit TAdImage(QWidget* parent = nullptr);
    ~TAdImage() override;

    // True starts a fetch of the list and the timer; false stops the timer.
    void SetActive(bool value);
    bool Active() const;
    void SetAdHostUrl(const QString& address);
    const QString& AdHostUrl() const;
    // The link of the ad shown.
    const QString& AdLinkUrl() const;
    const TAdRotation& Rotation() const;

    // One second of the rotation (the timer's step).
    void TimerTick();
    // Opens the link of the ad shown.
    void AdClick();

Q_SIGNALS:
    // A fetch has ended and its list is in place.
    void listLoaded();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTimer* m_timer = nullptr;
    QString m_host;
    QString m_link;
    TAdRotation m_rotation;
};
