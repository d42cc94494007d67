#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/anim/AnimationEvent.h"

namespace engine {

// The methods a component lets animation events call, by name. A component
// on an animation player's object that wants its clips' events derives from
// this next to its component base and registers its handlers (usually in its
// constructor or Awake):
//
//   class LevelUpScreen : public Behaviour, public AnimationEventReceiver {
//       LevelUpScreen() {
//           SetAnimationEventHandler("PlaySound", [this](const AnimationEvent& e) {
//               Play(e.text);
//           });
//       }
//   };
//
// When an event fires, the player calls the handler of the event's method on
// every receiver among its object's components, itself included (so code
// without a component of its own registers on the player).
class AnimationEventReceiver {
  public:
    using Handler = std::function<void(const AnimationEvent&)>;

    virtual ~AnimationEventReceiver() = default;

    // Registers (or replaces) the handler of a method name.
    void SetAnimationEventHandler(std::string method, Handler handler);
    void RemoveAnimationEventHandler(std::string_view method);
    bool HasAnimationEventHandler(std::string_view method) const;
    // Calls the handler of the event's method; false when there is none.
    bool ReceiveAnimationEvent(const AnimationEvent& event);

  protected:
    AnimationEventReceiver() = default;
    AnimationEventReceiver(const AnimationEventReceiver&) = default;
    AnimationEventReceiver& operator=(const AnimationEventReceiver&) = default;

  private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace engine
