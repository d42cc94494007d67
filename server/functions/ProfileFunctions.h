#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// "sendMessage": a signed-in user writes to the operators from the main
// menu. The message goes to the mail outbox (never to the log); a row per
// message in the store lets the server refuse a flood from one account.
class ProfileFunctions {
  public:
    // Messages one account may send in kMessageWindowMs.
    static constexpr int kMessagesPerWindow = 5;
    static constexpr int64_t kMessageWindowMs = 60 * 60 * 1000;
    static constexpr std::size_t kMaxMessageLength = 2000;  // characters
    static constexpr const char* kOperatorsMailbox = "operadores";

    static void Register(FunctionTable& table);
};

}  // namespace server
