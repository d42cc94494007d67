#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// "searchUser": other players by part of their name, for the pickers that
// invite them (a versus lobby, a league). The answer is a list of public
// records (id, name, level, thumbnail), best matches first, never holding the
// caller. "online" lists those signed in on the real-time channel now (the
// server context's `onlineUsers`), who can take an invitation at once.
class SearchFunctions {
  public:
    // Longest search text taken, in characters after trimming (a name is at
    // most PersonName::kMaxLength characters long).
    static constexpr std::size_t kMaxSearchCharacters = 60;
    static constexpr int kDefaultLimit = 10;
    static constexpr int kMaxLimit = 50;
    // Searches one account may make per second; the picker sends at most a
    // few while the player types.
    static constexpr int kSearchesPerSecond = 10;

    static void Register(FunctionTable& table);
};

}  // namespace server
