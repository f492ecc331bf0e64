// Running other programs: always from an argument list found on PATH, never through a shell.
#pragma once

#include <string>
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

}  // namespace kerto
