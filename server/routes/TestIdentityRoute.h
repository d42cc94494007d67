#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/functions/IdentityVerifier.h"
#include "server/http/HttpReply.h"
#include "server/http/HttpRequest.h"
#include "server/util/Clock.h"

namespace server {

// A stand-in identity provider, mounted only with --test-hooks, so that the
// client's social sign-ins run end to end against this server: the OAuth 2.0
// authorization-code flow for native apps (RFC 8252) with PKCE S256 (RFC
// 7636), playing Google, Facebook or Apple (query "provider").
//
//   GET  /test/identity/authorize  the consent page (a form: name, e-mail, allow or refuse)
//   GET  /test/identity/consent    the form's answer: a redirect to the app's loopback
//                                  address with "code" and "state", or "error"
//   POST /test/identity/token      code + code_verifier -> access token (+ identity token
//                                  for Google and Apple, a JWT whose payload names the user)
//   GET  /test/identity/me         the Facebook Graph profile of a bearer access token
//
// Only loopback redirect addresses (http://127.0.0.1:port/...) and the
// client id kClientId are accepted. The tokens it issues are what Verify()
// (the "login..." functions' check) accepts. Besides "allow" and "deny", the
// consent answers "nodata" (a redirect with neither code nor error) and
// "notoken" (a code whose exchange answers an empty object), as a failing
// provider might.
class TestIdentityRoute final : public IdentityVerifier {
  public:
    static constexpr const char* kAuthorizePath = "/test/identity/authorize";
    static constexpr const char* kConsentPath = "/test/identity/consent";
    static constexpr const char* kTokenPath = "/test/identity/token";
    static constexpr const char* kMePath = "/test/identity/me";
    static constexpr const char* kClientId = "vorn-desktop-test";
    static constexpr int64_t kCodeLifetimeMs = 10 * 60 * 1000;
    static constexpr int64_t kTokenLifetimeMs = 60 * 60 * 1000;

    explicit TestIdentityRoute(const Clock& clock);

    HttpReply Authorize(const HttpRequest& request);
    HttpReply Consent(const HttpRequest& request);
    HttpReply Token(const HttpRequest& request);
    HttpReply Me(const HttpRequest& request);

    std::optional<VerifiedIdentity> Verify(const std::string& provider,
                                           const std::string& token) override;

    // base64url(SHA-256(verifier)) without padding: the S256 challenge.
    static std::string Challenge(const std::string& verifier);

  private:
    struct Grant {
        std::string provider;
        std::string redirectUri;
        std::string challenge;
        VerifiedIdentity identity;
        bool emptyAnswer = false;
        int64_t expiresMs = 0;
    };
    struct Issued {
        std::string provider;
        VerifiedIdentity identity;
        int64_t expiresMs = 0;
    };

    std::string IdentityToken(const std::string& provider, const VerifiedIdentity& identity,
                              int64_t nowMs) const;
    void DropExpired(int64_t nowMs);

    const Clock& clock_;
    std::string signingKey_;
    std::mutex mutex_;
    std::map<std::string, Grant> codes_;
    std::map<std::string, Issued> tokens_;
};

}  // namespace server
