#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// Sign-in with e-mail and password, registration and passwords: "login",
// "register", "recoverPassword", "resetPassword" (which takes the code that
// "recoverPassword" mails) and "changePassword" (signed-in users); and the
// social sign-ins "loginGoogle", "loginFacebook" and "loginApple", whose
// identity token the provider confirms (ServerContext::identities) before
// the account it names is signed in.
class AuthFunctions {
  public:
    static constexpr std::size_t kMinPasswordLength = 6;    // characters
    static constexpr std::size_t kMaxPasswordLength = 128;  // characters

    static void Register(FunctionTable& table);
};

}  // namespace server
