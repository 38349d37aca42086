#pragma once

// The start-up report: one GET to the maker's data host when the program starts, on a background
// call. The reply goes to the callback, on that background thread, when it is not empty; the
// program itself takes nothing from it. Nothing is sent while the data host is not configured.

#include <QString>

#include <functional>

class TDownSoftInfo
{
public:
    // Takes the reply text; runs on the background thread, so it must guard what it touches.
    using Callback = std::function<void(const QString& reply)>;

    // The report of this program: "data/soft/SoftOpen.asp?softid=90&ver=1.7".
    static QString StartupPath();

    // Starts the request of the path (with its query) on the data host.
    TDownSoftInfo(const QString& path, Callback callback = nullptr);

    // False when nothing was sent (no data host, or the program is shutting down).
    bool Started() const;

private:
    bool m_started = false;
};
