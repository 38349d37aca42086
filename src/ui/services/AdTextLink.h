#pragma once

// The message ticker of the main window's status bar: one line that scrolls the messages of the
// maker's API host from right to left through its panel, a message at a time. It stops while the
// mouse is over it; a click opens the message's link in the browser when the link has at least 9
// characters and is an http or https address. Activating it fetches the messages on a background
// call; without an address it stays inactive.

#include <QObject>
#include <QPointer>
#include <QString>

#include "services/AdTextList.h"

class QLabel;
class QTimer;
class QWidget;

class TAdTextLink : public QObject
{
    Q_OBJECT

public:
    explicit TAdTextLink(QObject* owner = nullptr);
    ~TAdTextLink() override;

    void SetApp(const QString& product);
    // The line goes into the panel.
    void SetPanel(QWidget* panel);
    QLabel* Label() const;

    // True starts a fetch, places the line at the right end and starts the timer; false stops it.
    void SetActive(bool value);
    bool Active() const;
    // The message service's address, without the query.
    void SetAdHostUrl(const QString& address);
    const QString& AdHostUrl() const;
    // The link of the message shown; the maker's web site before any.
    QString adUrl() const;
    QString adText() const;
    void SetadText(const QString& text);
    // Milliseconds per step; values of 10 or less are ignored.
    int AdInterval() const;
    void SetAdInterval(int interval);
    int AdStepLen() const;
    void SetAdStepLen(int pixels);
    const TTickerMotion& Motion() const;

    // One step (the timer's).
    void TimerTick();
    void LabelClick();

Q_SIGNALS:
    // A fetch has ended (the messages are in place when it gave any).
    void messagesLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceLabel();
    void showMotion();

    QTimer* m_timer = nullptr;
    // Cleared when the label goes with its panel.
    QLabel* m_label = nullptr;
    QPointer<QWidget> m_panel;
    QString m_product;
    QString m_host;
    bool m_hover = false;
    TTickerMotion m_motion;
};
