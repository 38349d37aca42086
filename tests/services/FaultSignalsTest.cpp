// The fault-signal handlers take the place of the actions the signals had (a sanitizer's, or the
// default) and give them back: one signal alone, as the abort after a report the crash dialog has
// shown needs, or all of them. What they write is seen in the tests of the crash folder, where a
// child program ends on each signal.

#include "services/FaultSignals.h"

#include <array>
#include <csignal>

#include <gtest/gtest.h>

namespace {

    // The handler the signal's action runs, whichever form it has.
    void* handlerOf(int signal)
    {
        struct sigaction action = {};
        ::sigaction(signal, nullptr, &action);
        return (action.sa_flags & SA_SIGINFO) ? reinterpret_cast<void*>(action.sa_sigaction)
                                              : reinterpret_cast<void*>(action.sa_handler);
    }

    bool onAlternateStack(int signal)
    {
        struct sigaction action = {};
        ::sigaction(signal, nullptr, &action);
        return action.sa_flags & SA_ONSTACK;
    }

} // namespace

TEST(FaultSignals, TheHandlersTakeThePlaceOfTheEarlierActionsAndGiveThemBack)
{
    const std::array<int, 5> faults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    std::array<void*, 5> before{};
    for (size_t i = 0; i < faults.size(); ++i) {
        before[i] = handlerOf(faults[i]);
    }
    stack_t altBefore = {};
    ASSERT_EQ(::sigaltstack(nullptr, &altBefore), 0);

    ASSERT_FALSE(TFaultSignals::IsInstalled());
    TFaultSignals::Install();
    EXPECT_TRUE(TFaultSignals::IsInstalled());
    void* const handler = handlerOf(SIGSEGV);
    for (size_t i = 0; i < faults.size(); ++i) {
        EXPECT_NE(handlerOf(faults[i]), before[i]) << faults[i];
        EXPECT_EQ(handlerOf(faults[i]), handler) << faults[i];
        EXPECT_TRUE(onAlternateStack(faults[i])) << faults[i];
    }
    // The thread that installs them has an alternate stack to run them on.
    stack_t alt = {};
    ASSERT_EQ(::sigaltstack(nullptr, &alt), 0);
    EXPECT_FALSE(alt.ss_flags & SS_DISABLE);

    TFaultSignals::Release(SIGABRT);
    EXPECT_EQ(handlerOf(SIGABRT), before[4]);
    EXPECT_EQ(handlerOf(SIGSEGV), handler);

    TFaultSignals::Uninstall();
    EXPECT_FALSE(TFaultSignals::IsInstalled());
    for (size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(handlerOf(faults[i]), before[i]) << faults[i];
    }
    ASSERT_EQ(::sigaltstack(nullptr, &alt), 0);
    EXPECT_EQ(alt.ss_flags & SS_DISABLE, altBefore.ss_flags & SS_DISABLE);
    EXPECT_EQ(alt.ss_sp, altBefore.ss_sp);
}
