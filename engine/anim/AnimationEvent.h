#pragma once

#include <string>

namespace engine {

// A call a clip makes when its playhead passes `time`: the method of that
// name on the animation player's object, with at most one argument, a text
// or a number (see AnimationEventReceiver).
struct AnimationEvent {
    enum class ArgumentKind { None, Number, Text };

    float time = 0.f;
    std::string method;
    ArgumentKind argumentKind = ArgumentKind::None;
    float number = 0.f;
    std::string text;

    static AnimationEvent WithoutArgument(float time, std::string method) {
        AnimationEvent e;
        e.time = time;
        e.method = std::move(method);
        return e;
    }
    static AnimationEvent WithNumber(float time, std::string method, float number) {
        AnimationEvent e = WithoutArgument(time, std::move(method));
        e.argumentKind = ArgumentKind::Number;
        e.number = number;
        return e;
    }
    static AnimationEvent WithText(float time, std::string method, std::string text) {
        AnimationEvent e = WithoutArgument(time, std::move(method));
        e.argumentKind = ArgumentKind::Text;
        e.text = std::move(text);
        return e;
    }
};

}  // namespace engine
