#pragma once

#include "server/api/InstructionQueue.h"
#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"
#include "server/store/UserStore.h"
#include "server/util/Clock.h"

namespace server {

// POST "/test/instructions", mounted only with --test-hooks: queues server
// instructions for the next "/app" response of one user.
// Body: {"userId": n} or {"email": text}, plus "instructions": [{"instruction": name,
// "params": value}, ...].
//
// POST "/test/revokeTerms", same user fields: clears the user's agreement to
// the terms of use, as a new version of the terms would; the next start-up
// asks the user again.
class TestHooksRoute {
  public:
    static constexpr const char* kPath = "/test/instructions";
    static constexpr const char* kRevokeTermsPath = "/test/revokeTerms";

    TestHooksRoute(UserStore& users, InstructionQueue& instructions, const Clock& clock)
        : users_(users), instructions_(instructions), clock_(clock) {}

    HttpReply Handle(const HttpRequest& request);
    HttpReply HandleRevokeTerms(const HttpRequest& request);

  private:
    UserRow FindUser(const Json& body);

    UserStore& users_;
    InstructionQueue& instructions_;
    const Clock& clock_;
};

}  // namespace server
