#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One step of a script of taps and typing (the screenshot tool, and the
// client's scripted runs).
struct ScriptAction {
    enum class Kind {
        Tap,    // press and release on an object's centre, or on a point
        Type,   // text typed into the focused field
        Key,    // a key: Back, Enter, Backspace, Delete, Left, Right, Up, Down, Home, End
        Wait,   // frames for this many seconds (at 60 per second)
        Shot,   // write the frame as NAME.png
        Show,   // activate an object (and the objects above it)
        Hide,   // deactivate an object
        Until,  // frames until an object is shown, for at most `seconds`
    };
    Kind kind = Kind::Wait;
    // Tap/Show/Hide: an object path ("Canvas/Form/btSend"); Type: the text;
    // Key: the key name; Shot: the file name without ".png".
    std::string argument;
    // Tap at a point: pixels from the picture's top-left corner.
    std::optional<std::pair<float, float>> point;
    double seconds = 0.0;
    int line = 0;
};

// A script: one action per line (or separated by ";" on one line); blank
// lines and lines starting with "#" are skipped.
//
//   tap Canvas/Field          tap @360,640
//   type Maria                key Enter
//   wait 0.5                  shot filled
//   show Canvas/Popup         hide Canvas/Popup
//   until Canvas/Home 20      (waits until the object is active; 30 s by default;
//                              the path may hold spaces: "until List/item (0) 5")
class ScreenScript {
  public:
    // The actions, or nothing with the reason (and line) in `error`.
    static std::optional<std::vector<ScriptAction>> Parse(std::string_view text,
                                                          std::string* error);
};

}  // namespace engine
