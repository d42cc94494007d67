#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/data/JSON.h"

namespace vorn {

// The platform's push messaging: one topic subscription, the device's token
// and the messages, each handed over on the main thread. The desktop has no
// push service: its stand-in says so and never reports a token, so the
// preference "push_id" stays unset.
class PushBridge {
  public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const JSON& message)>;

    virtual ~PushBridge() = default;

    // The service exists on this device (the dependency check).
    virtual bool IsAvailable() const = 0;
    virtual void Subscribe(const std::string& topic, TokenHandler onToken,
                           MessageHandler onMessage) = 0;

    // The bridge in use: the platform's, or the desktop's absent service.
    static PushBridge& Current();
    static void Install(std::unique_ptr<PushBridge> bridge);
    static void Reset();

  protected:
    PushBridge() = default;
};

}  // namespace vorn
