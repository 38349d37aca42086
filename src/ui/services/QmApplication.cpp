/*
 * Routes exceptions thrown during event delivery to the installed exception handler, leaving
 * delivery untouched until one is installed and letting thread cancellation pass through.
 */
#include "ui/services/QmApplication.h"

#include "ui/services/ExceptionHandler.h"

#include <cxxabi.h>

TqmApplication::TqmApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

TqmApplication::~TqmApplication() = default;

bool TqmApplication::notify(QObject* receiver, QEvent* event)
{
    if (!TExceptionHandler::IsInstalled()) {
        return QApplication::notify(receiver, event);
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (abi::__forced_unwind&) {
        // A thread being cancelled unwinds through here; that must go on.
        throw;
    } catch (...) {
        TExceptionHandler::HandleException(std::current_exception());
    }
    // A delivery that threw counts as not handled.
    return false;
}
