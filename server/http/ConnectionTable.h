#pragma once

#include <cstddef>
#include <functional>
#include <unordered_set>
#include <vector>

namespace server {

class HttpSession;

// The open connections of one listener, so that it can cap their number,
// sweep them for time-outs and make room by closing an idle one. Sessions
// enter it when they start and leave it when they are destroyed. Used on the
// I/O thread only.
class ConnectionTable {
  public:
    void Add(HttpSession* session) { sessions_.insert(session); }
    // Calls `onLeave` after the session has left.
    void Remove(HttpSession* session);
    std::size_t Count() const { return sessions_.size(); }
    std::vector<HttpSession*> Sessions() const { return {sessions_.begin(), sessions_.end()}; }

    std::function<void()> onLeave;

  private:
    std::unordered_set<HttpSession*> sessions_;
};

}  // namespace server
