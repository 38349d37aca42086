/*
 * Runs a request on a worker behind the progress window and tells the caller whether a stop was
 * requested.
 */
#include "services/RequestRun.h"

#include "engine/base/Progress.h"
#include "engine/base/WorkThread.h"
#include "services/HttpClient.h"

bool RunRequest(const QString& action, const std::function<void()>& work)
{
    RunWorkThread(
        [&work] {
            // Opened inside the worker's function and before work, so that it covers the requests
            // work makes.
            const THttpCancelScope cancel(StopFlag());
            if (work) {
                work();
            }
            return true;
        },
        [&action] {
            ProgressSink& progress = Progress();
            progress.SetPosition(0);
            progress.SetActionInfo(action);
            // Nothing to count: the bar only shows that the request runs.
            progress.SetMax(0);
        },
        {});
    return !StopRequested();
}
