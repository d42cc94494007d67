#pragma once

#include <cstdint>
#include <functional>

#include "client/core/Msg.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace vorn {

// The message box's screen: the root-level partial screen "Msg" that draws
// what Msg holds. It shows "boxMsg" with the title "titleMsg", the text
// "textMsg" and the buttons "btYes" and "btNo"; an empty title or caption is
// shrunk to scale 0 and the box is laid out again without it. Opening plays
// "ShowPopup"; an answer plays "HidePopup" and the screen closes when that
// clip ends. The buttons (ButtonUI, bound to CloseMsg in the scene) and the
// back key (as no) answer.
class MsgScreen : public ScreenUI, public Msg::View {
    VORN_COMPONENT(MsgScreen, ScreenUI)

  public:
    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    static constexpr const char* SHOW_CLIP = "ShowPopup";
    static constexpr const char* HIDE_CLIP = "HidePopup";
    static constexpr const char* CLICK_SOUND = "click";

    MsgScreen() = default;
    ~MsgScreen() override;

    static const engine::WeakRef<MsgScreen>& instance();

    engine::WeakRef<engine::RectTransform> boxMsg;
    engine::WeakRef<engine::RectTransform> btYes;
    engine::WeakRef<engine::RectTransform> btNo;
    engine::WeakRef<engine::RectTransform> titleMsg;
    engine::WeakRef<engine::RectTransform> textMsg;

    // Plays "ShowPopup" without waiting, then shows the canvas.
    void OpenScreen() override;
    // The back key answers no.
    void BackMethod() override;

    // ---- Msg::View
    void Present() override;
    void Dismiss(std::function<void()> closed) override;

    // What the buttons' click bindings call: "btYes" true, "btNo" false.
    void CloseMsg(bool yes);

    static void RegisterTypes();
    static void Reset();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    // Stacks title, text and buttons from the top of the box, leaving out
    // what is at scale 0, and fits the box around them.
    void Layout();
    static void SetCaption(engine::RectTransform* button, const std::string& caption);
    static bool Shown(const engine::RectTransform* rect);

    // Counts Present calls: a closing clip superseded by a new box must not
    // close the screen under it.
    std::uint64_t presents_ = 0;
};

}  // namespace vorn
