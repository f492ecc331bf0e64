// Running other programs: always from an argument list found on PATH, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kerto {

// Exit code of a program that could not be started (not found, not executable).
inline constexpr int kProgramNotStarted = -1;

// Runs the program (arguments[0], looked up on PATH) with the arguments and waits for it: its
// exit code, 128 + the signal when a signal ended it, or kProgramNotStarted.
int runAndWait(const std::vector<std::string>& arguments);

// write(2) on a descriptor that does not block, without SIGPIPE when the reader went away:
// bytes moved, 0 when nothing could move now (full), -1 when the reader is gone or on an error.
long writeWithoutBlocking(int fd, const char* data, unsigned long size);

// A program started with a pipe on its standard input, for handing it bytes as they come.
class ProgramInput {
  public:
    ProgramInput() = default;
    ~ProgramInput();  // close()
    ProgramInput(const ProgramInput&) = delete;
    ProgramInput& operator=(const ProgramInput&) = delete;

    // Starts the program; false when it could not be started. The pipe does not block: a write
    // that finds it full moves nothing.
    bool start(const std::vector<std::string>& arguments);
    // Bytes moved into the pipe; 0 when it is full, -1 when the program went away.
    long write(const char* data, unsigned long size);
    // Closes the pipe and waits for the program: its exit code as runAndWait gives it.
    int close();

  private:
    int fd_ = -1;
    int pid_ = -1;
};

// Limits of work done in a child process; 0 leaves a limit out.
struct ChildLimits {
    unsigned cpuSeconds = 0;        // processor time (RLIMIT_CPU)
    unsigned wallSeconds = 0;       // time on the clock, from the start
    unsigned long memoryBytes = 0;  // address space beyond what the child starts with
                                    // (RLIMIT_AS; not under AddressSanitizer, which reserves
                                    // terabytes of it)
};

// Runs `work` in a forked child under the limits; `work` gets the write end of a pipe and
// returns the child's exit code. What it writes goes to `output` as it comes; `output` returns
// false to stop the child. True when the child wrote to the end and exited with 0; false when
// it could not be started, crashed, was ended by a signal or a limit, exited otherwise, or was
// stopped. The child shares nothing with this process after the fork, so whatever it does to
// its memory stays there.
bool runInChild(const std::function<int(int fd)>& work, const ChildLimits& limits,
                const std::function<bool(std::string_view)>& output);

// write(2) of all the bytes on a blocking descriptor; false on an error.
bool writeAll(int fd, const char* data, unsigned long size);

}  // namespace kerto
