#pragma once

#include "client/core/SignInBridge.h"

namespace vorn {

// The desktop build has no Google, Facebook or Apple sign-in: every request
// is logged and answered with no identity, so the log-in screen stays as it
// was and the user signs in with e-mail and password.
class SignInBridgeDesktop final : public SignInBridge {
  public:
    void OnSignGoogle(Callback cb) override;
    void OnSignFace(Callback cb) override;
    void OnSignApple(Callback cb) override;
    bool Offers(Provider) const override { return false; }

  private:
    static void NotAvailable(Provider provider, const Callback& cb);
};

}  // namespace vorn
