// Every thread of the process starts with an alternate signal stack, so that a fault handler runs
// also on a thread whose own stack has overflowed. The program wraps the system's thread start for
// this; under the address sanitizer, which starts the threads itself, the wrapper stays out, so the
// test can fail only in the build without sanitizers, where these tests also run.

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "engine/base/ThreadRegistry.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

    // Also the threads the program does not register (std::async, Qt's thread pool and threads).
    TEST(ThreadStart, EveryThreadHasAnAlternateSignalStack)
    {
        // The wrapper of the thread start comes with the registry it sits beside.
        (void)&TThreadRegistry::CaptureStacks;
        const auto hasOne = [] {
            stack_t current = {};
            return ::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
        };
        bool onThread = false;
        std::thread([&] {
            onThread = hasOne();
        }).join();
        EXPECT_TRUE(onThread);
        EXPECT_TRUE(std::async(std::launch::async, hasOne).get());
        std::atomic<bool> inPool{false};
        QThreadPool pool;
        pool.start([&] {
            inPool = hasOne();
        });
        ASSERT_TRUE(pool.waitForDone(10000));
        EXPECT_TRUE(inPool);
        std::atomic<bool> onQThread{false};
        std::unique_ptr<QThread> thread(QThread::create([&] {
            onQThread = hasOne();
        }));
        thread->start();
        ASSERT_TRUE(thread->wait(10000));
        EXPECT_TRUE(onQThread);
    }

} // namespace
