#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// A Unix domain socket in a folder of the user's own (the data folder) that
// lets a second start of the program hand a short text to the one already
// running. The running process owns the socket and reads messages from it
// without ever blocking: Poll() is meant for the frame loop. A sender
// connects, writes one message and closes.
//
// A socket file left by a process that died is noticed (nobody answers) and
// replaced.
class LocalMessageSocket {
  public:
    // Messages longer than this are cut off; a link is far shorter.
    static constexpr std::size_t kMaxMessageBytes = 4096;

    LocalMessageSocket() = default;
    ~LocalMessageSocket();
    LocalMessageSocket(const LocalMessageSocket&) = delete;
    LocalMessageSocket& operator=(const LocalMessageSocket&) = delete;

    enum class Claim {
        Owned,   // this process listens now
        Taken,   // another live process listens on the path
        Failed,  // the socket could not be made (see the log)
    };
    // Listens on `path` unless a live process already does.
    Claim Listen(const std::string& path);
    bool IsListening() const { return listenFd_ >= 0; }

    // Accepts waiting senders and reads what they have written; each message
    // that is complete (its sender closed) goes to `onMessage`. Never blocks.
    void Poll(const std::function<void(const std::string&)>& onMessage);

    // Stops listening and removes the socket file.
    void Close();

    // Hands `message` to the process listening on `path`. False when nobody
    // listens there (or the path is too long for a socket address).
    static bool Send(const std::string& path, const std::string& message);

  private:
    struct Pending {
        int fd = -1;
        std::string text;
    };
    int listenFd_ = -1;
    std::string path_;
    std::vector<Pending> pending_;
};

}  // namespace engine
