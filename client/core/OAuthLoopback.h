#pragma once

#include <functional>
#include <string>

#include "client/data/JSON.h"

namespace vorn {

// One identity provider's OAuth settings ("signin.<key>.*" in config/).
struct OAuthProvider {
    std::string key;  // "google", "facebook", "apple"
    std::string authURL;
    std::string tokenURL;
    std::string clientId;
    std::string clientSecret;  // some providers issue one to desktop apps; may be empty
    std::string scope;

    // Offered only with an authorization address, a token address and a client id.
    bool IsConfigured() const { return !authURL.empty() && !tokenURL.empty() && !clientId.empty(); }
    static OAuthProvider FromSettings(const std::string& key);
};

// How one authorization ended. `error` is for the log and never holds a
// code or a token.
struct OAuthResult {
    enum class Status { OK, CANCELLED, FAILED, NO_DATA };
    Status status = Status::FAILED;
    JSON tokens = JSON::Null();  // the token endpoint's answer, when OK
    std::string error;
};

// The OAuth 2.0 flow for native apps (RFC 8252): the provider's
// authorization page opens in the system browser, the answer comes back to
// a listener on 127.0.0.1 and a free port, and the code is exchanged for
// tokens with PKCE S256 (RFC 7636); the `state` sent must come back. The
// listener is polled by the frame loop and the exchange is an ordinary HTTP
// call, so `done` runs on the main thread; it runs exactly once per
// Authorize, also when the user never comes back (after
// "signin.timeoutSeconds").
//
// One flow at a time: a new one ends the one before as cancelled.
class OAuthLoopback {
  public:
    static constexpr const char* CALLBACK_PATH = "/callback";
    static constexpr int DEFAULT_TIMEOUT_SECONDS = 180;

    using Done = std::function<void(const OAuthResult& result)>;
    // Opens an address in a browser; false when there is none.
    using Browser = std::function<bool(const std::string& url)>;

    static void Authorize(const OAuthProvider& provider, Done done);
    static bool IsRunning();
    // Ends the running flow as cancelled.
    static void Cancel();

    // The browser flows open (tests give their own); nullptr: the system's.
    static void SetBrowser(Browser browser);
    // xdg-open, started without a shell, with the address as one argument.
    static bool OpenInSystemBrowser(const std::string& url);

    // A fresh code verifier (43 URL-safe characters from 32 random bytes)
    // and its S256 challenge.
    static std::string MakeVerifier();
    static std::string Challenge(const std::string& verifier);

    static void Reset();
};

}  // namespace vorn
