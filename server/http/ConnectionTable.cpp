/*
 * Drops a session and calls onLeave only if it was listed.
 */
#include "server/http/ConnectionTable.h"

namespace server {

void ConnectionTable::Remove(HttpSession* session) {
    if (sessions_.erase(session) > 0 && onLeave) onLeave();
}

}  // namespace server
