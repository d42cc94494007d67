/*
 * Runs programs through posix_spawnp, either watched by an object or detached. Start opens a pipe
 * and gives the child its write end; Poll, called repeatedly, drains the read end and checks for
 * the end; Finish then stores the exit code and returns the object to its idle state. A positive
 * pid_ means a child that is not yet reaped, and outFd_ is open for just as long. Detached
 * children have no object: their pids wait in a static list for a later Detach.
 */
#include "engine/platform/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/platform/Log.h"

extern char** environ;

namespace engine {

namespace {

// argv as the C calls want it; the strings stay owned by `words`.
std::vector<char*> Pointers(const std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
    // The exec family finds the end of argv by this null pointer.
    pointers.push_back(nullptr);
    return pointers;
}

// Spawns argv with stdin from /dev/null and stdout to `outFd` (-1: /dev/null).
pid_t Spawn(const std::vector<std::string>& argv, int outFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        // The copy on descriptor 1 does not inherit close-on-exec, so it survives into the program
        // while the pipe's original descriptors close.
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    std::vector<char*> args = Pointers(argv);
    // The error number is the return value, not errno. argv must not be empty here; Start and
    // Detach both check that first.
    const int error = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Warning("ChildProcess: cannot start " + argv[0] + ": " + std::strerror(error));
        return -1;
    }
    return pid;
}

}  // namespace

// The wait blocks until the child has gone, which keeps it from staying behind as a zombie.
ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (outFd_ >= 0) ::close(outFd_);
}

bool ChildProcess::Start(const std::vector<std::string>& argv) {
    // An object can be started again once Poll has returned true; the old output and exit code are
    // then dropped.
    if (argv.empty() || pid_ > 0) return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    output_.clear();
    exitCode_ = -1;
    // The parent's write end is closed right after the spawn, as the pipe would never report end
    // of file while it stayed open.
    pid_ = Spawn(argv, fds[1]);
    ::close(fds[1]);
    if (pid_ <= 0) {
        ::close(fds[0]);
        return false;
    }
    outFd_ = fds[0];
    ::fcntl(outFd_, F_SETFL, ::fcntl(outFd_, F_GETFL, 0) | O_NONBLOCK);
    return true;
}

bool ChildProcess::Poll() {
    if (pid_ <= 0) return true;
    char buffer[4096];
    // Reads until the pipe is empty (-1, as it is non-blocking) or closed (0). Emptying it on each
    // call also keeps a talkative child from blocking on a full pipe.
    for (;;) {
        const ssize_t n = ::read(outFd_, buffer, sizeof(buffer));
        if (n > 0) {
            output_.append(buffer, std::size_t(n));
            continue;
        }
        break;
    }
    int status = 0;
    // With WNOHANG, 0 means still running, the pid means ended and now reaped, and -1 is a
    // failure, passed on as status -1.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0) return false;
    // What it wrote just before it ended.
    for (ssize_t n; (n = ::read(outFd_, buffer, sizeof(buffer))) > 0;) {
        output_.append(buffer, std::size_t(n));
    }
    Finish(done == pid_ ? status : -1);
    return true;
}

void ChildProcess::Finish(int status) {
    // A child calling exit(3) gives 3; one ended by a signal gives -1.
    exitCode_ = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Clearing the pid keeps the destructor from signalling a number the system may have given to
    // another process.
    pid_ = -1;
    ::close(outFd_);
    outFd_ = -1;
}

bool ChildProcess::IsOnPath(const std::string& program) {
    if (program.empty()) return false;
    // A name with a slash is tested as a path and PATH is not searched.
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        struct stat info;
        // Directories usually carry the execute bit too, so access() alone would accept a folder
        // of that name.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

bool ChildProcess::Detach(const std::vector<std::string>& argv) {
    // Those started before and ended since are reaped here (the system keeps
    // an ended child until someone asks).
    static std::vector<pid_t> detached;
    // A non-zero result means reaped or no longer waitable, and either way the pid leaves the
    // list. This runs before the argv check, so even an empty call clears ended children.
    std::erase_if(detached, [](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
    if (argv.empty()) return false;
    const pid_t pid = Spawn(argv, -1);
    if (pid <= 0) return false;
    detached.push_back(pid);
    return true;
}

}  // namespace engine
