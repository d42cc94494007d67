// Menu: the hidden command box. Its commands are the app's own settings,
// looked up by name in a fixed table; the text typed is never run as
// anything else.

#include <charconv>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/menu/Menu.h"
#include "client/net/Request.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScreenUI.h"
#include "engine/app/Engine.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/ui/InputField.h"
#include "engine/window/Video.h"

namespace vorn {

namespace {

// Tap state of the command box. It lives apart from the state in Menu.cpp, so Menu::Reset clears
// it through ResetCommandTaps.
struct CommandState {
    int numClicksCommand = 0;
    // Far in the past, so the first tap always lies beyond the gap and starts a new count.
    double timeLastClickCommand = -1e9;
};
CommandState state;

constexpr const char* kBox = "UI/CommandScreen/boxCommand/";

// Keeps empty parts and returns at least one: "res,800,600" gives three parts, "fps," gives "fps"
// and an empty one, and empty text gives a single empty part. RunCommand and Part rely on this
// when they read parts[0] unchecked.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A failure of a command: shown to whoever typed it, in Portuguese.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Index 0 is the command's name, so the index also serves as the number of the missing value in
// the message. The reference points into `parts` and is valid only as long as that list.
const std::string& Part(const std::vector<std::string>& parts, std::size_t index) {
    if (index >= parts.size()) {
        throw CommandError("falta o valor " + std::to_string(index) + " do comando " + parts[0]);
    }
    return parts[index];
}

// The whole part must be a number: "60" passes, while "60x", " 60", "+60", empty text and values
// too large for T are refused with a CommandError.
template <class T>
T Number(const std::vector<std::string>& parts, std::size_t index) {
    const std::string& text = Part(parts, index);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw CommandError("\"" + text + "\" não é um número");
    }
    if constexpr (std::is_floating_point_v<T>) {
        // std::from_chars accepts "inf" and "nan" for floating-point types, so these need a test
        // of their own.
        if (!std::isfinite(value)) throw CommandError("\"" + text + "\" não é um número");
    }
    return value;
}

void Confirm(const std::string& text) {
    engine::Log::Info(text);
    Msg::Alert("COMMAND", text);
}

using Command = std::function<void(const std::vector<std::string>& parts)>;

// The commands the box knows, by name.
const std::vector<std::pair<std::string_view, Command>>& Commands() {
    // Built on the first call and kept for the rest of the process. A new command needs only an
    // entry here, since RunCommand searches this table.
    static const std::vector<std::pair<std::string_view, Command>> commands = {
        {"fps",
         [](const std::vector<std::string>& parts) {
             const int fps = Number<int>(parts, 1);
             engine::Engine::SetTargetFrameRate(fps);
             engine::Log::Info("set fps:" + std::to_string(fps));
         }},
        {"res",
         [](const std::vector<std::string>& parts) {
             // Without exactly two values the command is dropped silently, unlike the others,
             // which report a missing value through Part.
             if (parts.size() != 3) return;
             const int width = Number<int>(parts, 1);
             const int height = Number<int>(parts, 2);
             engine::Video::ResizeOffscreen(width, height);
             engine::Log::Info("set resolution:" + std::to_string(width) + "/" +
                               std::to_string(height));
         }},
        {"timeout",
         [](const std::vector<std::string>& parts) {
             const double seconds = Number<double>(parts, 1);
             Request::SetTimeoutDefault(seconds);
             // Repeats the text as typed, not the parsed number. parts[1] must exist at this
             // point, because Number has already read it.
             Confirm("Request.timeoutDefault -> " + parts[1]);
         }},
        {"chunked",
         [](const std::vector<std::string>& parts) {
             // Only "1" switches it on; "0", "true" or an empty value switch it off, and no value
             // at all is an error.
             const bool chunked = Part(parts, 1) == "1";
             Request::SetUseChunkedTransfer(chunked);
             Confirm(std::string("Request.useChunkedTransfer -> ") + Global::TrueFalse(chunked));
         }},
    };
    return commands;
}

// A missing button or a failed lookup leaves only that button unbound, so one gap in the box does
// not stop the other from working.
void Bind(const std::string& path, std::function<void()> action) {
    try {
        if (auto* button = Global::C<ButtonUI>(path)) button->SetClick(std::move(action));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Menu: ") + e.what());
    }
}

}  // namespace

int Menu::numClicksCommand() {
    return state.numClicksCommand;
}
double Menu::timeLastClickCommand() {
    return state.timeLastClickCommand;
}

void Menu::ResetCommandTaps() {
    state = CommandState{};
}

// Each tap must follow the one before within COMMAND_TAP_GAP: seven taps 0.4 seconds apart open
// the box, while a pause of 0.6 makes the next tap the first of a new count. `force` skips the
// threshold, but the call is still recorded as a tap.
void Menu::OpenCommand(bool force) {
    const double now = engine::Time::GetTime();
    if (now - state.timeLastClickCommand > COMMAND_TAP_GAP) state.numClicksCommand = 0;
    ++state.numClicksCommand;
    state.timeLastClickCommand = now;
    engine::Log::Info("numClicksCommand: " + std::to_string(state.numClicksCommand));
    if (state.numClicksCommand < COMMAND_TAPS && !force) return;
    // Cleared before the opening is tried, so another seven taps are needed even if the screen
    // does not exist.
    state.numClicksCommand = 0;
    try {
        ScreenUI::OpenRootScreen(COMMAND_SCREEN);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Menu: ") + e.what());
        return;
    }
    // Captures nothing, so both buttons can hold a copy without depending on a menu object.
    auto close = [] {
        try {
            ScreenUI::CloseRootScreen(COMMAND_SCREEN);
        } catch (const std::out_of_range& e) {
            engine::Log::Error(std::string("Menu: ") + e.what());
        }
    };
    Bind(std::string(kBox) + "btClose", close);
    // The text is read while the box is still open. The box is closed before the command runs, so
    // that an alert from the command does not appear with the box still open.
    Bind(std::string(kBox) + "btYes", [close] {
        std::string text;
        try {
            text = Global::C<engine::InputField>(std::string(kBox) + "InputField")->GetText();
        } catch (const std::exception& e) {
            // The text stays empty after a failed read; RunCommand then finds no such name and
            // does nothing.
            engine::Log::Error(std::string("Menu: ") + e.what());
        }
        close();
        RunCommand(text);
    });
}

void Menu::RunCommand(const std::string& command) {
    engine::Log::Info("RunCommand:" + command);
    const std::vector<std::string> parts = Split(command, ',');
    for (const auto& [name, run] : Commands()) {
        // The name must match exactly, including case and spaces: "FPS,60" finds nothing, and so
        // does " fps,60".
        if (parts[0] != name) continue;
        try {
            run(parts);
        } catch (const CommandError& e) {
            // Only mistakes in the typed values are shown to the user; an exception of another
            // type would leave this method.
            const std::string text = std::string("RunCommand ERROR:") + e.what();
            engine::Log::Warning(text);
            Msg::Alert("COMMAND", text);
        }
        return;
    }
}

}  // namespace vorn
