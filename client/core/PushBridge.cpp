#include "client/core/PushBridge.h"

#include <utility>

#include "engine/platform/Log.h"

namespace vorn {

namespace {

class NoPushService final : public PushBridge {
  public:
    bool IsAvailable() const override { return false; }
    // Both handlers are dropped without being called.
    void Subscribe(const std::string& topic, TokenHandler, MessageHandler) override {
        engine::Log::Warning("PUSH no push service on this device: no token for the topic " +
                             topic);
    }
};

struct PushState {
    NoPushService none;
    std::unique_ptr<PushBridge> installed;
};
PushState state;

}  // namespace

PushBridge& PushBridge::Current() {
    if (state.installed) return *state.installed;
    return state.none;
}

void PushBridge::Install(std::unique_ptr<PushBridge> bridge) {
    state.installed = std::move(bridge);
}

void PushBridge::Reset() {
    state.installed.reset();
}

}  // namespace vorn
