// The leak check of the sanitizer build over the thread-local storage of a library loaded at run
// time, its block placed where the runtimes of GCC 12 and clang 14 misread it (see
// support/sanitizer_options.cpp).

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

namespace {
    using SlotFunction = void** (*)();

    // One thread whose block of the library's thread-local storage lies 16 bytes past a page
    // boundary, which those runtimes take for a glibc 2.19 block whose bounds they read from the
    // words before it. It holds a block of its own through the library's pointer
    // and waits until it is let go.
    class PlacedThread
    {
    public:
        explicit PlacedThread(SlotFunction slotOf)
            : m_thread([this, slotOf] {
                run(slotOf);
            })
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] {
                return m_ready;
            });
        }
        ~PlacedThread()
        {
            {
                std::lock_guard lock(m_mutex);
                m_released = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
        bool placed() const
        {
            return m_placed;
        }

    private:
        void run(SlotFunction slotOf)
        {
            // Small blocks, of the size class of the thread's block, until the next one would
            // land on the page's first chunk.
            constexpr int kMost = 4096;
            void* blocks[kMost];
            int count = 0;
            blocks[count++] = std::malloc(8);
            blocks[count++] = std::malloc(8);
            const auto step = reinterpret_cast<std::intptr_t>(blocks[1]) - reinterpret_cast<std::intptr_t>(blocks[0]);
            while (count < kMost && (reinterpret_cast<std::uintptr_t>(blocks[count - 1]) + step) % 4096 != 16) {
                blocks[count++] = std::malloc(8);
            }
            void** slot = slotOf();
            *slot = std::malloc(64);
            for (int i = 0; i < count; ++i) {
                std::free(blocks[i]);
            }

            std::unique_lock lock(m_mutex);
            m_placed = reinterpret_cast<std::uintptr_t>(slot) % 4096 == 16;
            m_ready = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] {
                return m_released;
            });
            std::free(*slot);
            *slot = nullptr;
        }

        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_ready = false;
        bool m_released = false;
        bool m_placed = false;
        std::thread m_thread;
    };

    // A block whose only trace is its address inverted, which points nowhere.
    std::uintptr_t g_lostInverted = 0;
} // namespace

TEST(LeakCheck, ScansALoadedLibrarysThreadLocalStorageAndStillFindsALostBlock)
{
    void* library = ::dlopen(LANTU_TLS_HOLDER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto slotOf = reinterpret_cast<SlotFunction>(::dlsym(library, "lantu_held_slot"));
    ASSERT_NE(slotOf, nullptr);

    std::unique_ptr<PlacedThread> thread;
    for (int attempt = 0; attempt < 64 && !(thread && thread->placed()); ++attempt) {
        thread.reset();
        thread = std::make_unique<PlacedThread>(slotOf);
    }
    ASSERT_TRUE(thread->placed()) << "no thread's block landed 16 bytes past a page boundary";

    // The check ends, and the block that only the library's thread-local pointer holds is no leak.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);

    // A block lost on a thread that has ended is still found.
    std::thread([] {
        g_lostInverted = ~reinterpret_cast<std::uintptr_t>(std::malloc(48));
    }).join();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 1);
    std::free(reinterpret_cast<void*>(~g_lostInverted));
    thread.reset();
}
