#pragma once

#include "client/core/OAuthLoopback.h"
#include "client/core/SignInBridge.h"

namespace vorn {

// The desktop's Google, Facebook and Apple sign-ins: each provider's page
// in the system browser, its answer on a loopback address (OAuthLoopback),
// then the record of SignInBridge from what the provider gave: Google and
// Apple from the identity token's claims, Facebook from the Graph profile
// ("signin.facebook.graphURL", "me?fields=email,name,gender,location") of
// its access token. A provider without settings answers with no identity.
// Every way a sign-in can end calls back once, the one with no data too.
class SignInBridgeBrowser final : public SignInBridge {
  public:
    static constexpr const char* FACEBOOK_FIELDS = "email,name,gender,location";
    static constexpr const char* DEFAULT_PLACEHOLDER_DOMAIN = "vorn.invalid";

    void OnSignGoogle(Callback cb) override;
    void OnSignFace(Callback cb) override;
    void OnSignApple(Callback cb) override;
    // Those with settings.
    bool Offers(Provider provider) const override;

    // Some provider has its settings (the log-in screen offers the buttons).
    static bool AnyConfigured();
    // The claims of an identity token (a JWT's middle part); null when it is
    // not one.
    static JSON Claims(const std::string& idToken);

  private:
    static void GetFacebookData(const std::string& accessToken, Callback cb);
};

}  // namespace vorn
