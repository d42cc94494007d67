#pragma once

#include <cstdint>

#include "server/api/FunctionTable.h"

namespace server {

// The league functions: "getLeagues", "setLeague", "acceptLeague",
// "refuseLeague", "deleteLeague", "leaveLeague", "inviteToLeague". Every call
// works on a league only when the caller is in it: its administrator edits,
// deletes and invites, a participant leaves and invites, an invited player
// accepts or refuses. A league the caller is not in is answered as unknown,
// so its existence is not told.
class LeagueFunctions {
  public:
    // Leagues one user may administer, and be in at all (invitations apart).
    static constexpr int64_t kMaxAdministered = 20;
    static constexpr int64_t kMaxJoined = 100;
    // Invitations waiting for one user's answer; more are dropped, so other
    // players cannot flood someone's list.
    static constexpr int64_t kMaxPendingInvites = 50;
    // Players of one league, invitations included.
    static constexpr int64_t kMaxMembers = 200;
    // Ids one "inviteToLeague" takes (the picker shows at most 50 players).
    static constexpr std::size_t kMaxInvitesPerCall = 50;
    // Changing calls one account may make per second.
    static constexpr int kChangesPerSecond = 10;

    static void Register(FunctionTable& table);
};

}  // namespace server
