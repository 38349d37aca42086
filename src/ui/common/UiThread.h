#pragma once

#include <QCoreApplication>
#include <QThread>

namespace UiThread {

    // False also before the application object exists.
    inline bool onMainThread()
    {
        const QCoreApplication* app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }

} // namespace UiThread
