#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "client/data/JSON.h"

namespace vorn {

// The platform's social sign-in services (Google, Facebook, Apple). Each
// operation asks the user for an identity and answers once, on the main
// thread, with the record the matching "login..." function takes (without
// "deviceId", which the caller adds), or the null reference when the user
// cancelled, the service failed or it does not exist on this platform.
//
// Records:
//   Google:   {name, email, google_id, google_token}
//   Facebook: {facebook_id, facebook_token, email, name[, birthday, location, gender]}
//   Apple:    {apple_id, apple_token, name, email}
// Identity tokens are secrets: implementations never log them.
class SignInBridge {
  public:
    using Callback = std::function<void(JSON record)>;

    enum class Provider { Google, Facebook, Apple };

    virtual ~SignInBridge() = default;

    virtual void OnSignGoogle(Callback cb) = 0;
    virtual void OnSignFace(Callback cb) = 0;
    virtual void OnSignApple(Callback cb) = 0;

    // Whether this platform offers `provider` (the log-in screen shows its
    // button only then).
    virtual bool Offers(Provider /*provider*/) const { return true; }

    // The one of the three operations that serves `provider`.
    void SignIn(Provider provider, Callback cb);
    static std::string_view ProviderName(Provider provider);

    // The bridge in use: the platform's, or the desktop stand-in until one is
    // installed.
    static SignInBridge& Current();
    // Installs a bridge (nullptr goes back to the desktop stand-in).
    static void Install(std::unique_ptr<SignInBridge> bridge);
    // Back to the desktop stand-in (tests).
    static void Reset();

  protected:
    SignInBridge() = default;
};

}  // namespace vorn
