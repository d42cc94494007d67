#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace engine {

// A program started without a shell: the first word is looked up on PATH
// and every other word reaches it as one argument, whatever it holds, so an
// address or a file name can never become a command. Its standard output is
// collected; Poll() reads it and notices the end without blocking, for the
// frame loop. Standard input is /dev/null.
class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();  // a child still running is killed and reaped
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False (logged) when the program cannot be started, e.g. it is not
    // installed.
    bool Start(const std::vector<std::string>& argv);

    // Reads what is ready; true once the program has ended (then ExitCode()
    // and Output() hold its answer).
    bool Poll();
    bool IsRunning() const { return pid_ > 0; }
    // The exit status, or -1 when it ended by a signal or never ran.
    int ExitCode() const { return exitCode_; }
    const std::string& Output() const { return output_; }

    // Whether `program` is an executable on PATH (or a path to one).
    static bool IsOnPath(const std::string& program);
    // Starts `argv` and does not wait for it (it is reaped at a later call).
    static bool Detach(const std::vector<std::string>& argv);

  private:
    void Finish(int status);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int exitCode_ = -1;
    std::string output_;
};

}  // namespace engine
