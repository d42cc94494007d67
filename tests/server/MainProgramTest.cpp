/*
 * Starts the built server program as a child process, reads the address it announces on standard
 * output, sends it one HTTP request and stops it by signal. ChildServer owns the process and the
 * read end of its output pipe. The calls have an order: Started, then FirstLine, whose line
 * carries the port, then StopWith.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/server/ServerFixture.h"

extern char** environ;

namespace server_test {
namespace {

const std::filesystem::path kProgram =
    std::filesystem::path(VORN_BINARY_DIR) / "server" / "vorn-server";

// Runs vorn-server as a child on a free port, as scripts do.
class ChildServer {
  public:
    explicit ChildServer(const std::filesystem::path& data) {
        int fds[2];
        // Without a pipe no child is started: pid_ stays -1 and Started() is false.
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        // A signal ignored by the parent stays ignored across an exec, so both are set back to
        // their default in the child before it starts.
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        const std::string dataArg = data.string();
        const char* argv[] = {kProgram.c_str(), "--port", "0", "--data", dataArg.c_str(), nullptr};
        if (posix_spawn(&pid_, kProgram.c_str(), &actions, &attributes, const_cast<char**>(argv),
                        environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        // The parent gives up its copy of the write end; otherwise FirstLine would block forever,
        // not see the end of output, if the child died before writing a line.
        close(fds[1]);
        stdout_ = fds[0];
    }
    ~ChildServer() {
        // A test that fails before StopWith still leaves no running child or zombie; once reaped,
        // the pid may belong to another process, so it is not signalled again.
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) close(stdout_);
    }

    // The first line of standard output (blocks until it is written).
    std::string FirstLine() {
        std::string line;
        char c = 0;
        while (read(stdout_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    // Sends `signal` and waits for the exit; the exit status, or -1 when it
    // was killed by the signal instead of stopping by itself.
    int StopWith(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool Started() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    bool reaped_ = false;
};

TEST(MainProgramTest, AnnouncesItsPortServesAndStopsCleanlyOnSignals) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << kProgram << " is not built";
    for (int signal : {SIGINT, SIGTERM}) {
        TempFolder folder;
        ChildServer child(folder.Path() / "data");
        ASSERT_TRUE(child.Started());
        const std::string line = child.FirstLine();
        const std::string prefix = "vorn-server listening on http://127.0.0.1:";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        const int port = std::stoi(line.substr(prefix.size()));
        ASSERT_GT(port, 0);

        auto reply =
            TestHttpClient("127.0.0.1", static_cast<uint16_t>(port)).Get("/vorn_redirect_21.json");
        EXPECT_EQ(reply.status, 200);
        // The address from the announcement, port included, must turn up in the reply's body.
        EXPECT_NE(reply.body.find(line.substr(std::string("vorn-server listening on ").size())),
                  std::string::npos);

        EXPECT_EQ(child.StopWith(signal), 0) << "signal " << signal;
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "data" / "vorn.db"));
    }
}

}  // namespace
}  // namespace server_test
