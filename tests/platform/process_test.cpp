// Work in a child process: what it writes comes back, and whatever ends it early (a crash, a
// signal, a limit, the parent's own stop) is a failure, within the time given.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang reports the sanitizer through __has_feature. That
// check is nested so it only parses where the macro exists.
#define KERTO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KERTO_TEST_ASAN 1
#endif
#endif

namespace kerto::test {
namespace {

// A volatile store cannot be dropped, so the busy loop below really runs until its CPU time is
// spent.
volatile unsigned long sink;

// Writes count blocks of 1 MiB of 'x' through writeAll. A failed write, for example once the
// parent has stopped reading, makes the work return 1.
int writeMegabytes(int fd, int count) {
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < count; ++i)
        if (!writeAll(fd, block.data(), block.size())) return 1;
    return 0;
}

TEST(Process, ChildWorkAndHowItEnds) {
    // Each case gives the work, its limits, whether it must count as ended, and how many bytes the
    // parent must collect. "exit code" writes two bytes and returns 3: the non-zero result is a
    // failure, yet its output still arrives.
    const struct {
        const char* name;
        int (*work)(int fd);
        ChildLimits limits;
        bool ends;
        size_t bytes;
    } cases[] = {
        // More than a pipe holds: the parent reads while the child writes.
        {"writes 8 MB", [](int fd) { return writeMegabytes(fd, 8); }, {}, true, 8u << 20},
        {"exit code", [](int fd) { return writeAll(fd, "ab", 2) ? 3 : 0; }, {}, false, 2},
        {"crash",
         [](int) {
             // A raised signal and an abort both end the child before any output and must count as
             // failure.
             raise(SIGSEGV);
             return 0;
         },
         {},
         false,
         0},
        {"abort",
         [](int) {
             std::abort();
             return 0;
         },
         {},
         false,
         0},
        {"sleeps past its time",
         [](int) {
             // The case names pair the first limit field with sleeping past a time and, below, the
             // second with computing. The third is memory, as in MemoryLimit.
             for (;;) pause();
             return 0;
         },
         {0, 1, 0},
         false,
         0},
        {"computes past its time",
         [](int) {
             // Stores to the volatile sink keep this loop running for the whole CPU limit.
             for (unsigned long i = 0;; ++i) sink = i;
             return 0;
         },
         {1, 0, 0},
         false,
         0},
        {"ignores its alarm",
         [](int) {
             // Even with SIGALRM ignored, the child must still be stopped within the four seconds
             // checked below.
             signal(SIGALRM, SIG_IGN);
             for (;;) pause();
             return 0;
         },
         {0, 1, 0},
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string output;
        const auto start = std::chrono::steady_clock::now();
        // The reader returns true to keep reading. Appending every chunk lets the total size be
        // compared with what the child wrote, 8 MiB in the first case.
        const bool ended = runInChild(c.work, c.limits, [&](std::string_view bytes) {
            output.append(bytes);
            return true;
        });
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(output.size(), c.bytes);
        // Each case's limit is one second, so every child must be over well within this bound.
        EXPECT_LE(seconds, 4);
    }
}

TEST(Process, ParentStopsTheChild) {
    size_t taken = 0;
    const auto start = std::chrono::steady_clock::now();
    // The child would write 1 << 20 blocks of 1 MiB. Its wall limit is 30 seconds, so ending
    // within five seconds shows that the reader's refusal stopped it.
    const bool ended = runInChild([](int fd) { return writeMegabytes(fd, 1 << 20); }, {0, 30, 0},
                                  [&](std::string_view bytes) {
                                      taken += bytes.size();
                                      // The reader returns false once it has taken at least 1 MiB;
                                      // the refusal counts as failure.
                                      return taken < (1u << 20);
                                  });
    EXPECT_FALSE(ended);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Process, MemoryLimit) {
#ifdef KERTO_TEST_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit";
#else
    const auto allocate = [](unsigned long megabytes) {
        return [megabytes](int fd) {
            std::vector<char*> blocks;
            for (unsigned long i = 0; i < megabytes; ++i) {
                // A null malloc ends the work with 2, a non-zero result.
                char* block = static_cast<char*>(std::malloc(1 << 20));
                if (!block) return 2;
                // memset touches every page, so the memory is used and not just reserved.
                std::memset(block, 1, 1 << 20);
                blocks.push_back(block);
            }
            return writeAll(fd, "k", 1) ? 0 : 1;
        };
    };
    // The third field caps memory at 256 MiB. The 64 MiB child fits and writes its "k", so it
    // ends; 1024 MiB must fail.
    const ChildLimits limits{0, 10, 256ul << 20};
    const auto ignore = [](std::string_view) { return true; };
    EXPECT_TRUE(runInChild(allocate(64), limits, ignore));
    EXPECT_FALSE(runInChild(allocate(1024), limits, ignore));
#endif
}

}  // namespace
}  // namespace kerto::test
