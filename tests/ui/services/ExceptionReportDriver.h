#pragma once

// Drives the crash dialog in a test: brings an exception in, waits until the dialog's report is
// written, looks at it and closes it.

#include <QTest>
#include <QTimer>

#include <functional>

#include "ui/services/ExceptionDialog.h"

// Runs inspect on the dialog once its report is written, then closes it unless inspect did; start
// brings the exception in. True when the dialog came and went.
inline bool WithExceptionReport(const std::function<void()>& start,
                                const std::function<void(TqmExceptionDialog&)>& inspect,
                                int timeoutMs = 30000)
{
    bool inspected = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TqmExceptionDialog* dialog = TqmExceptionDialog::Instance();
        if (inspected || !dialog || !dialog->isVisible() || !dialog->IsReportBuilt()) {
            return;
        }
        inspected = true;
        inspect(*dialog);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    poll.start();
    start();
    return QTest::qWaitFor(
        [&] {
            return inspected && !TqmExceptionDialog::Instance();
        },
        timeoutMs);
}
