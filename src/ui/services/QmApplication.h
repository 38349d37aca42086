#pragma once

// The program's application object. An exception that leaves an event handler or a queued call is
// caught here, once the exception handler is installed, and shown in the crash dialog instead of
// ending the program.

#include <QApplication>

class TqmApplication : public QApplication
{
    Q_OBJECT

public:
    TqmApplication(int& argc, char** argv);
    ~TqmApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};
