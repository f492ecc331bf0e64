#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace kerto {
namespace {

std::vector<char*> argumentPointers(const std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return kProgramNotStarted;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : kProgramNotStarted;
}

}  // namespace

int runAndWait(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0].empty()) return kProgramNotStarted;
    std::vector<char*> argv = argumentPointers(arguments);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return kProgramNotStarted;
    return waitFor(pid);
}

ProgramInput::~ProgramInput() {
    close();
}

bool ProgramInput::start(const std::vector<std::string>& arguments) {
    close();
    if (arguments.empty() || arguments[0].empty()) return false;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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
    fcntl(pipeEnds[1], F_SETFL, fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
    fd_ = pipeEnds[1];
    pid_ = pid;
    return true;
}

long ProgramInput::write(const char* data, unsigned long size) {
    return fd_ < 0 ? -1 : writeWithoutBlocking(fd_, data, size);
}

long writeWithoutBlocking(int fd, const char* data, unsigned long size) {
    // A reader that left early must not take this program down with SIGPIPE.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const ssize_t n = ::write(fd, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE) {
        const timespec none{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (n >= 0) return n;
    return (error == EAGAIN || error == EINTR) ? 0 : -1;
}

int ProgramInput::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ < 0) return kProgramNotStarted;
    const int code = waitFor(pid_);
    pid_ = -1;
    return code;
}

}  // namespace kerto
