#pragma once

#include "server/api/InstructionQueue.h"
#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"
#include "server/store/UserStore.h"

namespace server {

// POST "/test/instructions", mounted only with --test-hooks: queues server
// instructions for the next "/app" response of one user.
// Body: {"userId": n} or {"email": text}, plus "instructions": [{"instruction": name,
// "params": value}, ...].
class TestHooksRoute {
  public:
    static constexpr const char* kPath = "/test/instructions";

    TestHooksRoute(UserStore& users, InstructionQueue& instructions)
        : users_(users), instructions_(instructions) {}

    HttpReply Handle(const HttpRequest& request);

  private:
    UserStore& users_;
    InstructionQueue& instructions_;
};

}  // namespace server
