/*
 * Keeps handlers by method name and runs the one an event names; an empty handler removes the
 * entry instead of being stored, so ReceiveAnimationEvent finds only handlers it can call.
 */
#include "engine/anim/AnimationEventReceiver.h"

namespace engine {

void AnimationEventReceiver::SetAnimationEventHandler(std::string method, Handler handler) {
    if (!handler) {
        RemoveAnimationEventHandler(method);
        return;
    }
    handlers_[std::move(method)] = std::move(handler);
}

void AnimationEventReceiver::RemoveAnimationEventHandler(std::string_view method) {
    // The map's transparent comparator finds a string_view without building a std::string.
    auto it = handlers_.find(method);
    if (it != handlers_.end()) handlers_.erase(it);
}

bool AnimationEventReceiver::HasAnimationEventHandler(std::string_view method) const {
    return handlers_.find(method) != handlers_.end();
}

bool AnimationEventReceiver::ReceiveAnimationEvent(const AnimationEvent& event) {
    auto it = handlers_.find(event.method);
    if (it == handlers_.end()) return false;
    // A copy: the handler may replace or remove itself.
    Handler handler = it->second;
    handler(event);
    return true;
}

}  // namespace engine
