/*
 * Answers each sign-in with the null record before the call returns, after a warning that names
 * the provider.
 */
#include "client/core/SignInBridgeDesktop.h"

#include <string>

#include "engine/platform/Log.h"

namespace vorn {

void SignInBridgeDesktop::OnSignGoogle(Callback cb) {
    NotAvailable(Provider::Google, cb);
}

void SignInBridgeDesktop::OnSignFace(Callback cb) {
    NotAvailable(Provider::Facebook, cb);
}

void SignInBridgeDesktop::OnSignApple(Callback cb) {
    NotAvailable(Provider::Apple, cb);
}

void SignInBridgeDesktop::NotAvailable(Provider provider, const Callback& cb) {
    // ProviderName gives a string_view, so a std::string is built from it to join the literal with
    // +.
    engine::Log::Warning(std::string(ProviderName(provider)) +
                         " sign-in is not available on this platform");
    if (cb) cb(JSON::Null());
}

}  // namespace vorn
