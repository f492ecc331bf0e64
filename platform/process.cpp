/*
 * Starts other programs and forked children with POSIX calls and waits for them. runAndWait and
 * ProgramInput spawn a program found on PATH, using pointer arrays from argumentPointers, and reap
 * it with waitFor, which turns a wait status into an exit code or 128 plus the signal. runInChild
 * forks and sets the limits in the child with limitThisProcess. In the parent, collect hands the
 * child's pipe output to a callback until the data ends or the deadline passes, and waitUntil then
 * reaps the child, killing it if it runs too long. writeWithoutBlocking and writeAll are write
 * loops for descriptors; the first keeps SIGPIPE from ending this process.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with __SANITIZE_ADDRESS__; Clang needs the __has_feature test
// below.
#define KERTO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KERTO_ADDRESS_SANITIZER 1
#endif
#endif

// The current environment, passed to posix_spawnp so the spawned program inherits it.
extern char** environ;

namespace kerto {
namespace {

// The pointers point into the strings' own buffers, so `arguments` must outlive the result and
// stay unchanged. The trailing null is the end mark that exec-style calls require.
std::vector<char*> argumentPointers(const std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

int waitFor(pid_t pid) {
    int status = 0;
    // A signal arriving during the wait makes waitpid fail with EINTR; only other errors give up.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return kProgramNotStarted;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // For example, a program ended by SIGTERM (15) gives 143.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : kProgramNotStarted;
}

using Clock = std::chrono::steady_clock;

#ifndef KERTO_ADDRESS_SANITIZER
// The address space the process holds now, in bytes; 0 when it cannot be told.
unsigned long addressSpace() {
    // The first field of statm is the total program size, counted in pages.
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    unsigned long pages = 0;
    const int read = std::fscanf(file, "%lu", &pages);
    std::fclose(file);
    // For example, 1000 pages at a 4096-byte page size give 4,096,000 bytes; a failed read gives
    // 0.
    return read == 1 ? pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) : 0;
}
#endif

// In the child, before its work: the limits, and the signals they send at their default, so
// that they end it whatever the parent had set.
void limitThisProcess(const ChildLimits& limits) {
    // Back to the default actions, so an inherited ignore or handler cannot keep the child alive
    // past a limit.
    signal(SIGALRM, SIG_DFL);
    signal(SIGXCPU, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    if (limits.cpuSeconds) {
        // The soft limit sends SIGXCPU and the hard limit one second later ends the process. With
        // cpuSeconds 5 that is SIGXCPU at 5 s and a kill at 6 s.
        const rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
    }
    if (limits.wallSeconds) alarm(limits.wallSeconds);
#ifndef KERTO_ADDRESS_SANITIZER
    if (limits.memoryBytes) {
        // The limit counts from what the child already holds. If addressSpace returned 0, the
        // limit is memoryBytes alone.
        const rlim_t most = addressSpace() + limits.memoryBytes;
        const rlimit memory{most, most};
        setrlimit(RLIMIT_AS, &memory);
    }
#endif
}

// What the child writes, handed on until the pipe ends (true), or false when the deadline
// passed, the pipe failed or `output` asked to stop.
bool collect(int fd, Clock::time_point deadline, bool timed,
             const std::function<bool(std::string_view)>& output) {
    char buffer[65536];
    for (;;) {
        // -1 makes poll wait with no time limit when there is no deadline.
        int wait = -1;
        if (timed) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // A poll that timed out returns 0 and loops back here, where the deadline ends the
            // collection.
            if (left.count() <= 0) return false;
            wait = static_cast<int>(left.count());
        }
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, wait);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // End of data comes only when every write end is closed: the child exited or closed its
        // own copy.
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        // The view points into the reused buffer and is valid only during the call.
        if (!output(std::string_view(buffer, static_cast<size_t>(n)))) return false;
    }
}

// The child's exit code once it ends; killed when it outlives the deadline.
int waitUntil(pid_t pid, Clock::time_point deadline, bool timed) {
    for (;;) {
        int status = 0;
        // WNOHANG lets the loop keep checking the deadline instead of blocking on a child that
        // hangs.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : kProgramNotStarted;
        }
        if (done < 0 && errno != EINTR) return kProgramNotStarted;
        if (timed && Clock::now() >= deadline) {
            // SIGKILL cannot be caught, so the blocking waitFor after it returns; the code is 128
            // + 9 = 137.
            kill(pid, SIGKILL);
            waitFor(pid);
            return 128 + SIGKILL;
        }
        // The child is polled every 2 ms until it ends or the deadline passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

bool runInChild(const std::function<int(int fd)>& work, const ChildLimits& limits,
                const std::function<bool(std::string_view)>& output) {
    int ends[2];
    // O_CLOEXEC keeps both ends out of any program that a spawn elsewhere starts while this pipe
    // is open.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (pid == 0) {
        ::close(ends[0]);
        // The limits are set in the child only, so the parent never runs under them.
        limitThisProcess(limits);
        // No exit handlers or destructors of the parent's objects run in the child.
        _exit(work(ends[1]));
    }
    ::close(ends[1]);
    // A second more than the child's own alarm, for a child that stopped its clock.
    const bool timed = limits.wallSeconds != 0;
    // For example, wallSeconds 10 gives the parent a deadline 11 s after this point. With no wall
    // limit, `timed` is false and the deadline is never looked at.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limits.wallSeconds + 1);
    // collect can see the data end only because the parent closed its write end just before this
    // call.
    const bool complete = collect(ends[0], deadline, timed, output);
    ::close(ends[0]);
    // The kill makes sure the child ends, so that waitUntil cannot block on a child that is still
    // writing.
    if (!complete) kill(pid, SIGKILL);
    const int code = waitUntil(pid, deadline, timed);
    return complete && code == 0;
}

bool writeAll(int fd, const char* data, unsigned long size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that moves 0 bytes counts as a failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<unsigned long>(n);
    }
    return true;
}

int runAndWait(const std::vector<std::string>& arguments) {
    // An empty argument list or program name is refused before any spawn.
    if (arguments.empty() || arguments[0].empty()) return kProgramNotStarted;
    std::vector<char*> argv = argumentPointers(arguments);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0] and returns an error number on failure, rather than
    // setting errno.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return kProgramNotStarted;
    return waitFor(pid);
}

ProgramInput::~ProgramInput() {
    close();
}

bool ProgramInput::start(const std::vector<std::string>& arguments) {
    // Closing first reaps any program started earlier, so a second start does not leave it behind.
    close();
    if (arguments.empty() || arguments[0].empty()) return false;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made on standard input does not carry close-on-exec, so only the read end
    // reaches the program as its stdin.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    std::vector<char*> argv = argumentPointers(arguments);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    if (rc != 0) {
        ::close(pipeEnds[1]);
        return false;
    }
    // With O_NONBLOCK set, a full pipe makes write return EAGAIN, which writeWithoutBlocking
    // reports as 0.
    fcntl(pipeEnds[1], F_SETFL, fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
    fd_ = pipeEnds[1];
    pid_ = pid;
    return true;
}

long ProgramInput::write(const char* data, unsigned long size) {
    // -1 before start or after close.
    return fd_ < 0 ? -1 : writeWithoutBlocking(fd_, data, size);
}

long writeWithoutBlocking(int fd, const char* data, unsigned long size) {
    // A reader that left early must not take this program down with SIGPIPE.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // The mask is per thread, and a SIGPIPE that write raises goes to the calling thread, so
    // blocking it here is enough.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const ssize_t n = ::write(fd, data, size);
    // errno is saved now, because the signal calls below may overwrite it.
    const int error = errno;
    if (n < 0 && error == EPIPE) {
        const timespec none{0, 0};
        // The SIGPIPE from the failed write is still pending. Taking it here with a zero timeout
        // stops it from being delivered when the old mask comes back.
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (n >= 0) return n;
    // EAGAIN (pipe full) and EINTR both mean nothing moved this time.
    return (error == EAGAIN || error == EINTR) ? 0 : -1;
}

int ProgramInput::close() {
    // The pipe is closed before the wait. The program then sees the end of its input, so one that
    // reads until the end can finish instead of both sides waiting for ever.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // A second close, or a close after a failed start, returns kProgramNotStarted.
    if (pid_ < 0) return kProgramNotStarted;
    const int code = waitFor(pid_);
    pid_ = -1;
    return code;
}

}  // namespace kerto
