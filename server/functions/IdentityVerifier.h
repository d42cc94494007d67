#pragma once

#include <optional>
#include <string>

namespace server {

// Who an identity provider says signed in.
struct VerifiedIdentity {
    std::string subject;  // the provider's user id
    std::string email;    // "" when the provider gave none
    std::string name;
};

// Checks the identity tokens of the social sign-ins ("google", "facebook",
// "apple") with the provider that issued them: a Google or Apple identity
// token, a Facebook access token. Called on the server's I/O thread.
class IdentityVerifier {
  public:
    virtual ~IdentityVerifier() = default;
    // nullopt when the token is unknown, expired, made for another client or
    // by another provider.
    virtual std::optional<VerifiedIdentity> Verify(const std::string& provider,
                                                   const std::string& token) = 0;
};

}  // namespace server
