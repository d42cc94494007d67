/*
 * Sends a sign-in request to the method for its provider and owns the one bridge in use, which is
 * the desktop's unless another was installed.
 */
#include "client/core/SignInBridge.h"

#include <utility>

#include "client/core/SignInBridgeDesktop.h"

namespace vorn {

namespace {

std::unique_ptr<SignInBridge>& Installed() {
    static std::unique_ptr<SignInBridge> bridge;
    return bridge;
}

}  // namespace

void SignInBridge::SignIn(Provider provider, Callback cb) {
    switch (provider) {
        case Provider::Google:
            OnSignGoogle(std::move(cb));
            return;
        case Provider::Facebook:
            OnSignFace(std::move(cb));
            return;
        case Provider::Apple:
            OnSignApple(std::move(cb));
            return;
    }
}

std::string_view SignInBridge::ProviderName(Provider provider) {
    switch (provider) {
        case Provider::Google:
            return "Google";
        case Provider::Facebook:
            return "Facebook";
        case Provider::Apple:
            return "Apple";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

SignInBridge& SignInBridge::Current() {
    auto& bridge = Installed();
    // Created on first use, so a bridge installed earlier is kept. After Reset, or Install with
    // null, the next call makes a fresh desktop bridge.
    if (!bridge) bridge = std::make_unique<SignInBridgeDesktop>();
    return *bridge;
}

void SignInBridge::Install(std::unique_ptr<SignInBridge> bridge) {
    // The replaced bridge is destroyed here; don't keep a reference from Current across this call.
    Installed() = std::move(bridge);
}

void SignInBridge::Reset() {
    Installed().reset();
}

}  // namespace vorn
