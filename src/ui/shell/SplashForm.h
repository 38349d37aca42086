#pragma once

// The splash window of the start: the picture "soft/splash.jpg" of the program folder, else the
// picture "splash.jpg" of the program store. It closes itself after three seconds, or when the
// main window is up, whichever comes first, and frees itself when it closes.

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 510;
    static constexpr int Height = 262;

    TfrmSplash();
    ~TfrmSplash() override;

    // Loads the picture; false when neither the file nor the store has one (the window stays blank).
    bool LoadPicture();

    // Creates the window, loads its picture, shows and paints it at once. The pointer goes null once
    // the window has freed itself.
    static QPointer<TfrmSplash> ShowSplash();
    // Frees the window when it is still there.
    static void Release(QPointer<TfrmSplash>& splash);

    // Runs the closing timer's timeout now instead of after its three seconds, so a test does not
    // wait for it; false when the timer is not running.
    bool TimerTick();

private:
    // The closing timer's timeout.
    void TimeUp();

    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
};
