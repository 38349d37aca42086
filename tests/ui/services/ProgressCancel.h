#pragma once

// Presses Cancel of the progress window once it is shown, as the player would while a request runs
// behind it; counts the ticks of a timer meanwhile, to show that the program kept running.

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class ProgressCancel : public QObject
{
public:
    // After the window has been shown for delayMs.
    explicit ProgressCancel(int delayMs = 100)
        : m_delayMs(delayMs)
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] {
            ++m_ticks;
            QWidget* progress = shownProgress();
            if (!progress) {
                return;
            }
            if (!m_seen && !m_shot.isEmpty() && !qEnvironmentVariable("LANTU_SHOTS").isEmpty()) {
                progress->grab().save(qEnvironmentVariable("LANTU_SHOTS") + u'/' + m_shot + QStringLiteral(".png"));
            }
            m_seen = true;
            if (m_pressed || !m_armed) {
                return;
            }
            m_pressed = true;
            QTimer::singleShot(m_delayMs, this, [this] {
                if (QWidget* w = shownProgress()) {
                    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
                }
            });
        });
        m_poll.start();
    }

    // Only watch: the window shows and the program keeps running, nothing is pressed.
    void watchOnly()
    {
        m_armed = false;
    }
    // A picture of the window when it is first seen, when LANTU_SHOTS names a folder.
    void shootAs(const QString& name)
    {
        m_shot = name;
    }
    bool seen() const
    {
        return m_seen;
    }
    int ticks() const
    {
        return m_ticks;
    }

    static QWidget* shownProgress()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1StringView("frmProgress") && w->isVisible()) {
                return w;
            }
        }
        return nullptr;
    }

private:
    QTimer m_poll;
    int m_delayMs;
    int m_ticks = 0;
    bool m_armed = true;
    bool m_seen = false;
    bool m_pressed = false;
    QString m_shot;
};
