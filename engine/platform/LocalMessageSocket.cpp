/*
 * Lets one process own a Unix socket path and receive short texts there from others. Listen()
 * claims the path, Poll() then accepts senders and gathers their bytes over as many calls as
 * needed, and Close() gives the path up. A message has no length or end mark: the sender closing
 * its connection is what completes it. Send() is the other side and needs no object.
 */
#include "engine/platform/LocalMessageSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/platform/Log.h"

namespace engine {

namespace {

// False when the path does not fit in a socket address.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    // The zeroes also end the path, since only its own characters are copied in.
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // A path exactly as long as the field is refused too, to leave room for the closing zero.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

int NewSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Someone accepts connections on `path`.
bool SomeoneListens(const sockaddr_un& address) {
    // Connecting is the test: a socket file with no process behind it refuses. The listener sees
    // this as a sender that wrote nothing.
    const int fd = NewSocket();
    if (fd < 0) return false;
    const bool live =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return live;
}

}  // namespace

LocalMessageSocket::~LocalMessageSocket() {
    Close();
}

LocalMessageSocket::Claim LocalMessageSocket::Listen(const std::string& path) {
    // Gives up any earlier claim first, so one object holds at most one path.
    Close();
    sockaddr_un address;
    if (!MakeAddress(path, address)) {
        Log::Error("LocalMessageSocket: path too long for a socket: " + path);
        return Claim::Failed;
    }
    // The first try may meet a leftover file; once that is removed, the second try binds afresh.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = NewSocket();
        if (fd < 0) {
            Log::Error(std::string("LocalMessageSocket: socket: ") + std::strerror(errno));
            return Claim::Failed;
        }
        // Only this user may talk to the running client.
        const mode_t old = ::umask(0077);
        const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        // Saved at once, because the calls that follow may overwrite errno.
        const int bindError = errno;
        ::umask(old);
        // The listening socket must not block, or accept4() in Poll() would wait for a sender and
        // hold up the frame loop.
        if (bound == 0 && ::listen(fd, 8) == 0 && SetNonBlocking(fd)) {
            listenFd_ = fd;
            path_ = path;
            return Claim::Owned;
        }
        ::close(fd);
        if (bound == 0 || bindError != EADDRINUSE) {
            Log::Error("LocalMessageSocket: cannot listen on " + path + ": " +
                       std::strerror(bound == 0 ? errno : bindError));
            return Claim::Failed;
        }
        if (SomeoneListens(address)) return Claim::Taken;
        // A file left by a process that is gone.
        ::unlink(path.c_str());
    }
    // Reached when the path was in use on both tries yet nobody answered on it.
    return Claim::Failed;
}

void LocalMessageSocket::Poll(const std::function<void(const std::string&)>& onMessage) {
    if (listenFd_ < 0) return;
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        // Even a sender that has written nothing yet is kept, and is looked at again on each later
        // Poll().
        pending_.push_back({fd, {}});
    }
    std::vector<std::string> done;
    for (auto it = pending_.begin(); it != pending_.end();) {
        bool finished = false;
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::read(it->fd, buffer, sizeof(buffer));
            if (n > 0) {
                // With 4000 bytes gathered, room is 96, so a read of 1024 adds only 96. Later
                // reads add nothing but still drain the connection, so the sender can finish and
                // its close is seen.
                const std::size_t room = kMaxMessageBytes - it->text.size();
                it->text.append(buffer, std::min<std::size_t>(room, std::size_t(n)));
                continue;
            }
            // 0: the sender closed; an error other than "nothing yet" ends it too.
            finished = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
            break;
        }
        if (!finished) {
            ++it;
            continue;
        }
        ::close(it->fd);
        // Connections that closed without a byte, such as the probe in SomeoneListens(), are
        // dropped without a call.
        if (!it->text.empty()) done.push_back(std::move(it->text));
        it = pending_.erase(it);
    }
    // After the bookkeeping, so that a handler may close this socket.
    for (const std::string& message : done) onMessage(message);
}

void LocalMessageSocket::Close() {
    for (Pending& pending : pending_) ::close(pending.fd);
    pending_.clear();
    // Only a listening object goes on to unlink, so one whose claim was Taken leaves the other
    // process's socket file alone.
    if (listenFd_ < 0) return;
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(path_.c_str());
    path_.clear();
}

bool LocalMessageSocket::Send(const std::string& path, const std::string& message) {
    sockaddr_un address;
    if (!MakeAddress(path, address)) return false;
    const int fd = NewSocket();
    if (fd < 0) return false;
    // True in the end means the system took the bytes, not that the other process has read them.
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    std::size_t sent = 0;
    const std::size_t size = std::min(message.size(), kMaxMessageBytes);
    while (ok && sent < size) {
        // Without MSG_NOSIGNAL, a receiver that closes early would raise SIGPIPE and by default
        // end this process.
        const ssize_t n = ::send(fd, message.data() + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) sent += std::size_t(n);
    }
    ::close(fd);
    return ok;
}

}  // namespace engine
