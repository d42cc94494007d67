/*
 * Serves short HTTP/1.1 exchanges from non-blocking sockets, with every step driven by Poll. One
 * call accepts all waiting clients, reads what has arrived, queues an error reply or a handler
 * call for each finished request, then sends and closes. A connection keeps its input, output and
 * send position between calls, so a slow client only delays itself. Start comes first; without it
 * Poll returns at once.
 */
#include "engine/net/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/Log.h"

namespace engine {

LoopbackListener::~LoopbackListener() {
    Stop();
}

bool LoopbackListener::Start() {
    Stop();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Log::Error(std::string("LoopbackListener: socket: ") + std::strerror(errno));
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname below writes the chosen one back into
    // this structure, where port_ is read from.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Log::Error(std::string("LoopbackListener: cannot listen: ") + std::strerror(errno));
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    port_ = ntohs(address.sin_port);
    return true;
}

std::string LoopbackListener::Reply(int status, const std::string& reason,
                                    const std::string& html) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Connection: close\r\nContent-Length: " +
           std::to_string(html.size()) + "\r\n\r\n" + html;
}

void LoopbackListener::Poll(const Handler& handler) {
    if (listenFd_ < 0) return;
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        connections_.push_back({fd, {}, {}, 0, false});
    }
    // Handlers run after the walk, so that one may stop this listener.
    std::vector<std::pair<std::size_t, std::string>> requests;
    // The walk stores indexes and neither adds nor removes connections, so the indexes still fit
    // when the handlers run.
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        Connection& c = connections_[i];
        if (c.answered) continue;
        char buffer[2048];
        bool closed = false;
        for (;;) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof(buffer), 0);
            if (n > 0) {
                c.in.append(buffer, std::size_t(n));
                // Stops a client that keeps sending: the buffer held at most 16384 bytes before
                // this read of up to 2048, so it never passes 18432.
                if (c.in.size() > kMaxRequestBytes) break;
                continue;
            }
            // Zero means the peer has finished sending; would-block and interrupted reads only
            // mean trying again on the next Poll.
            closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
            break;
        }
        const std::size_t headEnd = c.in.find("\r\n\r\n");
        // Size is tested first, so an oversized request gets 431 even when its head is complete.
        if (c.in.size() > kMaxRequestBytes) {
            c.out = Reply(431, "Request Header Fields Too Large", "<p>Pedido grande demais.</p>");
            c.answered = true;
        } else if (headEnd != std::string::npos) {
            const std::size_t lineEnd = c.in.find("\r\n");
            const std::string line = c.in.substr(0, lineEnd);
            const std::size_t space1 = line.find(' ');
            // For "GET /cb?code=1 HTTP/1.1" the spaces are at 3 and 14, which gives the
            // 10-character target "/cb?code=1". A line without a second space is refused.
            const std::size_t space2 = line.find(' ', space1 + 1);
            if (line.compare(0, 4, "GET ") != 0 || space2 == std::string::npos) {
                c.out = Reply(405, "Method Not Allowed", "<p>Pedido inválido.</p>");
                c.answered = true;
            } else {
                requests.emplace_back(i, line.substr(space1 + 1, space2 - space1 - 1));
                // Marked before the handler runs: no later Poll reads this connection again, and
                // the send loop below may write to it.
                c.answered = true;
            }
        } else if (closed) {
            c.answered = true;  // nothing to answer; dropped below
        }
    }
    for (auto& [index, target] : requests) {
        std::string page = handler(target);
        // Stop has emptied connections_, so the stored indexes no longer point at anything.
        if (listenFd_ < 0) return;  // the handler stopped the listener
        connections_[index].out = Reply(200, "OK", page);
    }
    for (auto it = connections_.begin(); it != connections_.end();) {
        Connection& c = *it;
        while (c.answered && c.sent < c.out.size()) {
            const ssize_t n =
                ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            c.sent += std::size_t(n);
        }
        // A full send buffer keeps the connection for the next Poll, which resumes at `sent`; a
        // finished reply or another send error closes it.
        const bool blocked =
            c.answered && c.sent < c.out.size() && (errno == EAGAIN || errno == EWOULDBLOCK);
        if (c.answered && !blocked) {
            ::close(c.fd);
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

void LoopbackListener::Stop() {
    for (Connection& c : connections_) ::close(c.fd);
    connections_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    port_ = 0;
}

}  // namespace engine
