/*
 * Draws the message box that Msg holds and reports the user's answer back to it. Awake registers
 * the screen as Msg's view, whose Present shows the current texts and whose Dismiss plays the
 * closing clip, while a button or the back key goes through Msg::CloseMsg. A scale of 0 marks a
 * title or button as absent: Present sets the scales and Layout reads them, so Layout has to run
 * last.
 */
#include "client/ui/MsgScreen.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "client/core/GlobalSound.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/ButtonUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/TextMeasure.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Box layout, in layout units.
constexpr float kPadding = 40.f;
constexpr float kGap = 24.f;
constexpr float kMinTextHeight = 60.f;
constexpr float kMaxTextHeight = 640.f;
constexpr float kButtonGap = 24.f;

// A missing element gives a logged null, which the later steps check for, so an incomplete box
// still opens.
engine::RectTransform* Find(const ScreenUI& screen, std::string_view path) {
    try {
        return screen.C(path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MsgScreen: ") + e.what());
        return nullptr;
    }
}

float Height(const engine::RectTransform* rect) {
    return rect ? rect->GetRect().height : 0.f;
}

// The state behind the accessors of the same names.
struct MsgScreenState {
    engine::WeakRef<MsgScreen> instance;
};
MsgScreenState state;

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<MsgScreen>& MsgScreen::instance() {
    return state.instance;
}

MsgScreen::~MsgScreen() = default;

void MsgScreen::Reset() {
    state.instance.Reset();
}

void MsgScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<MsgScreen>().Method("CloseMsg", &MsgScreen::CloseMsg);
}

void MsgScreen::Awake() {
    state.instance = this;
    boxMsg = Find(*this, "boxMsg");
    titleMsg = Find(*this, "boxMsg/titleMsg");
    textMsg = Find(*this, "boxMsg/textMsg");
    btYes = Find(*this, "boxMsg/btYes");
    btNo = Find(*this, "boxMsg/btNo");
    Msg::SetView(this);
}

void MsgScreen::OnDestroy() {
    // Another screen may have become the view since; clearing it unconditionally would disconnect
    // that one.
    if (Msg::view() == this) Msg::SetView(nullptr);
    ScreenUI::OnDestroy();
}

void MsgScreen::OpenScreen() {
    CoreExtension::Anim(this, SHOW_CLIP);
    ScreenUI::OpenScreen();
}

void MsgScreen::BackMethod() {
    Msg::CloseMsg(false);
}

void MsgScreen::CloseMsg(bool yes) {
    Msg::CloseMsg(yes);
}

bool MsgScreen::Shown(const engine::RectTransform* rect) {
    return rect && rect->GetLocalScale().x != 0.f;
}

void MsgScreen::SetCaption(engine::RectTransform* button, const std::string& caption) {
    if (!button) return;
    if (auto* bt = button->GetComponent<ButtonUI>()) {
        bt->text = caption;
        bt->UpdateUI(false);
    }
    // A button without a skin draws its caption with its own label.
    if (auto* label = button->GetGameObject()->GetComponentInChildren<engine::Text>(true))
        label->SetText(caption);
    // Scale, not the active flag, hides the button; Shown reads it back when the box is laid out.
    const float scale = caption.empty() ? 0.f : 1.f;
    button->SetLocalScale({scale, scale, 1.f});
}

void MsgScreen::Present() {
    // Raised before anything opens, so a closing clip still running from the previous box sees a
    // different count and leaves the screen up.
    ++presents_;
    engine::WeakRef<MsgScreen> self(this);
    try {
        ScreenUI::OpenRootScreen(GetName());
    } catch (const std::exception& e) {
        // Not registered in a tree (a lone scene): shown all the same.
        engine::Log::Warning(std::string("MsgScreen: ") + e.what());
        OpenScreen();
    }
    // Opening runs code outside this class; if that destroyed the screen, no member may be touched
    // from here on.
    if (!self) return;
    const std::string& title = Msg::GetTitle();
    if (engine::RectTransform* t = titleMsg.Get()) {
        if (auto* text = t->GetComponent<engine::Text>()) text->SetText(title);
        const float scale = title.empty() ? 0.f : 1.f;
        t->SetLocalScale({scale, scale, 1.f});
    }
    if (engine::RectTransform* t = textMsg.Get()) {
        if (auto* text = t->GetComponent<engine::Text>()) text->SetText(Msg::GetText());
    }
    SetCaption(btYes.Get(), Msg::GetYesCaption());
    SetCaption(btNo.Get(), Msg::GetNoCaption());
    Layout();
}

void MsgScreen::Dismiss(std::function<void()> closed) {
    GlobalSound::Sound(CLICK_SOUND);
    // Say this is box 3: if Present makes the count 4 before the clip ends, 3 no longer matches
    // and the screen stays. The closed callback runs either way, even when the screen is gone.
    const std::uint64_t shown = presents_;
    engine::WeakRef<MsgScreen> self(this);
    CoreExtension::Anim(this, HIDE_CLIP, [self, shown, closed = std::move(closed)](bool) {
        MsgScreen* screen = self.Get();
        // A new box shown during the clip stays up; its answer closes it.
        if (screen && screen->presents_ == shown) screen->ScreenUI::CloseScreen();
        closed();
    });
}

void MsgScreen::Layout() {
    engine::RectTransform* box = boxMsg.Get();
    engine::RectTransform* title = titleMsg.Get();
    engine::RectTransform* text = textMsg.Get();
    engine::RectTransform* yes = btYes.Get();
    engine::RectTransform* no = btNo.Get();
    if (!box) return;

    const float width = box->GetRect().width - 2.f * kPadding;
    float textHeight = kMinTextHeight;
    if (text) {
        if (auto* label = text->GetComponent<engine::Text>()) {
            textHeight =
                engine::TextMeasure::PreferredHeight(label->GetText(), label->GetSettings(), width);
        }
        // A text 30 high still gets 60, and one of 900 is held to 640.
        textHeight = std::clamp(textHeight, kMinTextHeight, kMaxTextHeight);
    }
    const bool hasButtons = Shown(yes) || Shown(no);
    const float buttonsHeight =
        std::max(Shown(yes) ? Height(yes) : 0.f, Shown(no) ? Height(no) : 0.f);

    // Top to bottom; every element is anchored at the box's top centre with
    // its pivot at its own top.
    float y = -kPadding;
    // Anchored positions grow upwards, so y starts at -40 and falls; the lambda reads it by
    // reference and places each element at the current value.
    auto place = [&y](engine::RectTransform* rect, float x) {
        rect->SetAnchorMin({0.5f, 1.f});
        rect->SetAnchorMax({0.5f, 1.f});
        rect->SetPivot({0.5f, 1.f});
        rect->SetAnchoredPosition({x, y});
    };
    if (Shown(title)) {
        place(title, 0.f);
        y -= Height(title) + kGap;
    }
    if (text) {
        text->SetSizeDelta({width, textHeight});
        place(text, 0.f);
        y -= textHeight;
    }
    if (hasButtons) {
        y -= kGap;
        // Each button's centre moves by half its own width plus half the gap. At widths of 200
        // they sit at -112 and 112, with inner edges at -12 and 12, which leaves the gap of 24.
        if (Shown(yes) && Shown(no)) {
            // No on the left, yes on the right.
            place(no, -(no->GetRect().width + kButtonGap) * 0.5f);
            place(yes, (yes->GetRect().width + kButtonGap) * 0.5f);
        } else {
            if (Shown(yes)) place(yes, 0.f);
            if (Shown(no)) place(no, 0.f);
        }
        y -= buttonsHeight;
    }
    // Turns the final y back into a height with the bottom padding added. Title 50, text 100 and
    // buttons 80 take y through -114, -214, -238 and -318, so the box becomes 358 high.
    box->SetSizeDelta({box->GetSizeDelta().x, -y + kPadding});
}

}  // namespace vorn
