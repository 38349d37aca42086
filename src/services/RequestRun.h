#pragma once

// Requests the player starts run on a worker behind the progress window, whose Cancel ends them at
// once: the windows stay painted and nobody waits on a slow server longer than they choose to.

#include <QString>

#include <functional>

// Runs work on a worker thread behind the modal progress window ("正在" + action + "，请稍等...",
// an indeterminate bar and Cancel); Cancel aborts the requests work makes. work must not touch
// windows. False when the player cancelled: what work produced is then dropped by the caller.
bool RunRequest(const QString& action, const std::function<void()>& work);
