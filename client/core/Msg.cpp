#include "client/core/Msg.h"

#include <deque>

#include <memory>
#include <utility>

#include "client/core/Global.h"
#include "engine/app/Engine.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

struct Shown {
    bool open = false;
    // Counts Show calls, so that a closing that completes after a new Show
    // leaves the new box open.
    std::uint64_t generation = 0;
    std::string title;
    std::string text;
    std::string yesCaption;
    std::string noCaption;
    engine::Engine::HookId drainHook = 0;
    // The screen side.
    Msg::View* view = nullptr;
    // The actions of the two answers of the box on show; either may be empty.
    Msg::Action yesCall;
    Msg::Action noCall;
    // The box still accepts one answer.
    bool canClick = false;
    // Actions waiting for the box to close, oldest first.
    std::deque<Msg::Action> cbsAfter;
};

Shown& S() {
    static Shown shown;
    return shown;
}

}  // namespace

void Msg::Alert(const std::string& title, const std::string& text, Action yCallback,
                std::optional<std::string> btYesText) {
    engine::Log::Info("Msg.Alert: [" + title + "] " + text);
    Show(title, text, yCallback, yCallback, btYesText.value_or(DEFAULT_YES), "");
}

void Msg::Confirm(const std::string& title, const std::string& text, Action yCallback,
                  Action nCallback, std::optional<std::string> btYesText,
                  std::optional<std::string> btNoText) {
    engine::Log::Info("Msg.Confirm: [" + title + "] " + text);
    Show(title, text, std::move(yCallback), std::move(nCallback), btYesText.value_or(CONFIRM_YES),
         btNoText.value_or(CONFIRM_NO));
}

void Msg::Error(const JSON& error, Action yCallback) {
    engine::Log::Warning("Msg.Error: " + error.ToString());
    Show("", ErrorMessage(error), std::move(yCallback), {}, DEFAULT_YES, "");
}

std::string Msg::ErrorMessage(const JSON& error) {
    if (!error.IsMap() || error["type"] == "CONNECTION") return CONNECTION_MESSAGE;
    if (error["type"] == "UNPREDICTED") return UNPREDICTED_MESSAGE;
    return error["error"].Str();
}

void Msg::Show(const std::string& title, const std::string& text, Action yCallback,
               Action nCallback, const std::string& btYesText, const std::string& btNoText) {
    Init();
    Shown& s = S();
    if (S().canClick && s.open) {
        // The box being replaced still waited for its answer: it counts as
        // dismissed, so a caller waiting on it goes on. Its "no" action runs,
        // or the only action of a one-button box, at the end of the frame
        // (after the new box is up, outside this call).
        Action dismissed = S().noCall ? S().noCall : (s.noCaption.empty() ? S().yesCall : Action{});
        engine::Log::Warning("Msg: a new box replaced one still open; its answer counts as no");
        if (dismissed) engine::Engine::AtEndOfFrame(std::move(dismissed));
    }
    S().canClick = true;
    S().yesCall = std::move(yCallback);
    S().noCall = std::move(nCallback);
    s.open = true;
    ++s.generation;
    s.title = title;
    s.text = text;
    s.yesCaption = btYesText;
    s.noCaption = btNoText;
    // Every message box ends a waiting state.
    Global::LoadScreen(false);
    Global::LockScreen(false);
    if (S().view) S().view->Present();
}

void Msg::CloseMsg(bool yes) {
    if (!S().canClick) return;
    // A second tap during the closing clip does nothing.
    S().canClick = false;
    // The answer belongs to this box: a Show during the clip brings new
    // actions, which must not run for this answer.
    Action action = yes ? S().yesCall : S().noCall;
    const std::uint64_t generation = S().generation;
    auto done = std::make_shared<bool>(false);
    auto closed = [action = std::move(action), generation, done] {
        if (*done) return;
        *done = true;
        if (S().generation == generation) S().open = false;
        if (action) action();
    };
    if (S().view) {
        S().view->Dismiss(closed);
    } else {
        closed();
    }
}

void Msg::AfterMsg(Action cb) {
    if (!cb) return;
    if (S().open) {
        S().cbsAfter.push_back(std::move(cb));
    } else {
        cb();
    }
}

bool Msg::IsOpen() {
    return S().open;
}
const std::string& Msg::GetTitle() {
    return S().title;
}
const std::string& Msg::GetText() {
    return S().text;
}
const std::string& Msg::GetYesCaption() {
    return S().yesCaption;
}
const std::string& Msg::GetNoCaption() {
    return S().noCaption;
}

void Msg::Init() {
    if (S().drainHook != 0) return;
    S().drainHook = engine::Engine::AddHook(engine::FramePhase::Update, &Msg::DrainOne);
}

void Msg::DrainOne() {
    if (S().open || S().cbsAfter.empty()) return;
    Action cb = std::move(S().cbsAfter.front());
    S().cbsAfter.pop_front();
    cb();
}

void Msg::Reset() {
    if (S().drainHook != 0) engine::Engine::RemoveHook(S().drainHook);
    S() = Shown{};
}

Msg::View* Msg::view() {
    return S().view;
}

void Msg::SetView(View* view) {
    S().view = view;
}

bool Msg::canClick() {
    return S().canClick;
}

}  // namespace vorn
