/*
 * Queues injected events and replays them in order during the frame's Input phase. Each Inject
 * call builds an InputEvent and passes it to Queue(); the hook installed by Sync() runs
 * ProcessEvents(), which hands each event to Handle(), and from there it goes to PointerInput,
 * TextEntry or the key and back handling here. Polled queries read what those steps left behind,
 * so an injected event shows up only after it was processed. Key, listener and queue state sits in
 * one State object, while pointers and the on-screen keyboard keep their own and are reset along
 * with it.
 */
#include "engine/input/Input.h"

#include <array>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/PointerInput.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/input/TextEntry.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/platform/Guard.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/InputField.h"

namespace engine {

namespace {

// Lives as long as the frame hook: when the engine drops its hooks (its
// Reset), the hook's copy goes and the weak reference below expires.
struct HookToken {};

struct BackListener {
    Input::ListenerId id = 0;
    std::function<void()> call;
};

// Held as one value so that assigning State{} returns everything to the start at once; a field
// added here is reset with the rest.
struct State {
    std::vector<InputEvent> queue;
    std::weak_ptr<HookToken> hook;
    // Nonzero once a hook was installed, which lets Sync() tell a lost hook from a first start,
    // where there is nothing to throw away.
    Loop::HookId hookId = 0;
    // True while ProcessEvents() works through its events; it turns away nested calls and Reset().
    bool processing = false;
    std::array<bool, kKeyCount> held{};
    // The frame in which each key last went down. Comparing it with the current frame answers
    // "pressed this frame" without clearing anything between frames; -1 means never.
    std::array<std::int64_t, kKeyCount> pressedFrame = Filled(-1);
    std::int64_t backFrame = -1;
    std::vector<BackListener> backListeners;
    Input::ListenerId nextListenerId = 1;

    // Needed because a plain {} would fill the array with zeros, and each key would seem pressed
    // in frame 0.
    static std::array<std::int64_t, kKeyCount> Filled(std::int64_t value) {
        std::array<std::int64_t, kKeyCount> a{};
        a.fill(value);
        return a;
    }
};

State& S() {
    static State state;
    return state;
}

std::int64_t Frame() {
    return Loop::GetClock().GetFrameCount();
}

// The result indexes the key arrays without a bounds check, so a key's value must lie in
// 0..kKeyCount - 1.
std::size_t KeyIndex(Key key) {
    return static_cast<std::size_t>(key);
}

// Every entry point calls this first. A hook that went away means the
// engine was reset (a test starting afresh): the frames, objects and
// listeners that input state refers to belong to the old run, so they go
// too. Then the hook is (re)installed.
void Sync() {
    State& s = S();
    if (!s.hook.expired()) return;
    // While events are being handled the state is left alone, as replacing it would clear
    // `processing` under the running loop.
    if (s.hookId != 0 && !s.processing) {
        s = State{};
        PointerInput::Reset();
        ScreenKeyboard::Reset();
    }
    auto token = std::make_shared<HookToken>();
    s.hook = token;
    s.hookId = Loop::AddHook(FramePhase::Input, [token] { Input::ProcessEvents(); });
}

void Queue(InputEvent event) {
    // Must come before the push: a reset found later would throw away the event just queued.
    Sync();
    S().queue.push_back(std::move(event));
}

void Back() {
    // A shown keyboard takes the back key: it closes and the edit ends.
    if (ScreenKeyboard::IsVisible()) {
        if (InputField* field = InputField::GetFocused()) field->DeactivateInputField();
        return;
    }
    // Reached only when the keyboard did not take the key, so WasBackPressed() stays false for a
    // press that closed it.
    S().backFrame = Frame();
    // The ids are fixed before the first call, and each is looked up again at its turn. If
    // listener 1 of 1, 2, 3 removes 2 and adds 4, this press still reaches 3 but neither 2 nor 4.
    std::vector<Input::ListenerId> ids;
    for (const auto& l : S().backListeners) ids.push_back(l.id);
    for (Input::ListenerId id : ids) {
        // Copied: the listener may remove itself while it runs.
        std::function<void()> call;
        for (const auto& l : S().backListeners) {
            if (l.id == id) call = l.call;
        }
        if (!call) continue;
        Guarded("Input: a back listener threw", call);
    }
}

void KeyDown(Key key) {
    // Recorded before the key is acted on, so a handler that polls the key already sees it as held
    // and pressed.
    S().held[KeyIndex(key)] = true;
    S().pressedFrame[KeyIndex(key)] = Frame();
    if (key == Key::Back) {
        Back();
        return;
    }
    TextEntry::HandleKey(key);
}

void Handle(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            PointerInput::Press(e.pointerId, e.position);
            break;
        case InputEvent::Kind::PointerMove:
            PointerInput::Move(e.pointerId, e.position);
            break;
        case InputEvent::Kind::PointerUp:
            PointerInput::Release(e.pointerId, e.position, false);
            break;
        case InputEvent::Kind::PointerCancel:
            // A cancel carries no position of its own, so the pointer ends where it was last seen.
            PointerInput::Release(e.pointerId, PointerInput::GetPosition(e.pointerId), true);
            break;
        case InputEvent::Kind::KeyDown:
            KeyDown(e.key);
            break;
        case InputEvent::Kind::KeyUp:
            S().held[KeyIndex(e.key)] = false;
            break;
        case InputEvent::Kind::Text:
            TextEntry::HandleText(e.text);
            break;
    }
}

}  // namespace

// ---- Injection

void Input::InjectPointerDown(int pointerId, Vector2 position) {
    // Key::Back only fills the field here: Handle() picks the fields to read by the event's kind
    // and does not look at the key of a pointer event.
    Queue({InputEvent::Kind::PointerDown, pointerId, position, Key::Back, {}});
}

void Input::InjectPointerMove(int pointerId, Vector2 position) {
    Queue({InputEvent::Kind::PointerMove, pointerId, position, Key::Back, {}});
}

void Input::InjectPointerUp(int pointerId, Vector2 position) {
    Queue({InputEvent::Kind::PointerUp, pointerId, position, Key::Back, {}});
}

void Input::InjectPointerCancel(int pointerId) {
    Queue({InputEvent::Kind::PointerCancel, pointerId, {}, Key::Back, {}});
}

void Input::InjectKeyDown(Key key) {
    Queue({InputEvent::Kind::KeyDown, 0, {}, key, {}});
}

void Input::InjectKeyUp(Key key) {
    Queue({InputEvent::Kind::KeyUp, 0, {}, key, {}});
}

void Input::InjectText(std::string_view utf8) {
    if (utf8.empty()) return;
    Queue({InputEvent::Kind::Text, 0, {}, Key::Back, std::string(utf8)});
}

// ---- Primary pointer

int Input::GetPrimaryPointerId() {
    Sync();
    return PointerInput::GetPrimaryId();
}

Vector2 Input::GetPointerPosition() {
    Sync();
    return PointerInput::GetPrimaryPosition();
}

bool Input::IsPointerHeld() {
    Sync();
    return PointerInput::IsPrimaryHeld();
}

bool Input::WasPointerPressed() {
    Sync();
    return PointerInput::WasPrimaryPressedThisFrame();
}

bool Input::WasPointerReleased() {
    Sync();
    return PointerInput::WasPrimaryReleasedThisFrame();
}

// ---- Every pointer

bool Input::IsPointerDown(int pointerId) {
    Sync();
    return PointerInput::IsDown(pointerId);
}

Vector2 Input::GetPointerPosition(int pointerId) {
    Sync();
    return PointerInput::GetPosition(pointerId);
}

int Input::GetPointerDownCount() {
    Sync();
    return PointerInput::GetDownCount();
}

// ---- Keys

bool Input::IsKeyHeld(Key key) {
    Sync();
    return S().held[KeyIndex(key)];
}

bool Input::WasKeyPressed(Key key) {
    Sync();
    // Stays true for the rest of the frame, even if the key came up again within it.
    return S().pressedFrame[KeyIndex(key)] == Frame();
}

bool Input::WasBackPressed() {
    Sync();
    return S().backFrame == Frame();
}

Input::ListenerId Input::AddBackListener(std::function<void()> listener) {
    Sync();
    const ListenerId id = S().nextListenerId++;
    S().backListeners.push_back({id, std::move(listener)});
    return id;
}

bool Input::RemoveBackListener(ListenerId id) {
    Sync();
    auto& list = S().backListeners;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == id) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

// ---- Frame

void Input::ProcessEvents() {
    // The reference stays good across Sync(), which assigns a new value to the same static object
    // and does not replace the object.
    State& s = S();
    if (!Loop::IsInFrame()) {
        Log::Error("Input: ProcessEvents outside a frame, ignored");
        return;
    }
    Sync();
    if (s.processing) return;  // a handler asked again: the loop below carries on
    s.processing = true;
    World::DispatchScope scope;
    // Handlers may inject more: that waits for the next frame.
    std::vector<InputEvent> events = std::move(s.queue);
    // A moved-from vector is valid but its content is unspecified; clearing makes sure the queue
    // is empty before handlers add to it.
    s.queue.clear();
    for (const InputEvent& e : events) {
        // Handlers are guarded one by one; this catches what the fields'
        // own callbacks (onEndEdit, onValueChanged) throw.
        Guarded("Input: an input handler threw", [&] { Handle(e); });
    }
    // Runs once per pass, after the last event, and also when the queue was empty.
    Guarded("Input: an input handler threw", [] { PointerInput::RefreshIdlePointers(); });
    // This line has to be reached: with the flag left true, later calls would return early and
    // Reset() would be refused.
    s.processing = false;
}

void Input::Reset() {
    State& s = S();
    if (s.processing) {
        Log::Error("Input: Reset while events are handled, ignored");
        return;
    }
    // An expired token means the loop has already dropped the hook, so there is nothing to remove.
    // A live one must go before the state is cleared, because its id is stored there.
    if (!s.hook.expired()) Loop::RemoveHook(s.hookId);
    s = State{};
    PointerInput::Reset();
    ScreenKeyboard::Reset();
}

}  // namespace engine
