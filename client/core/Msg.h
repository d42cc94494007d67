#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "client/data/JSON.h"

namespace vorn {

// The one modal message box: an alert (one button), a confirmation (two
// buttons) or an error box built from a server error object. It also holds
// actions that must wait until the box has closed.
//
// This class is the box's model: it keeps the texts, the answer actions and
// the open state, and decides when each action runs. The screen that draws
// the box registers itself as `view`; it is told to present the current texts
// and to dismiss the box, and reports back when its closing clip has ended.
// Without a view (headless, or before the screen exists) closing completes at
// once, so callers see the same order of events either way.
class Msg {
  public:
    using Action = std::function<void()>;

    static constexpr const char* DEFAULT_YES = "OK";
    static constexpr const char* CONFIRM_YES = "CONFIRMAR";
    static constexpr const char* CONFIRM_NO = "CANCELAR";
    static constexpr const char* CONNECTION_MESSAGE = "Falha ao conectar com o servidor!";
    static constexpr const char* UNPREDICTED_MESSAGE = "Problemas para realizar a operação";

    // The screen side of the box.
    class View {
      public:
        virtual ~View() = default;
        // Shows the box (or refreshes it when already shown) with GetTitle(),
        // GetText(), GetYesCaption() and GetNoCaption(); an empty text or
        // caption is hidden and takes no room.
        virtual void Present() = 0;
        // Plays the click and the closing clip, then calls `closed` once,
        // when the clip has ended or was superseded by a new Present().
        virtual void Dismiss(std::function<void()> closed) = 0;
    };
    // The registered screen side (null without one), and its registration.
    static View* view();
    static void SetView(View* view);

    // The box still accepts one answer.
    static bool canClick();

    // One button captioned `btYesText` ("OK" when not given); answering it
    // either way (its button or the back key) runs `yCallback`.
    static void Alert(const std::string& title, const std::string& text, Action yCallback = {},
                      std::optional<std::string> btYesText = std::nullopt);
    // Two buttons, "CONFIRMAR" and "CANCELAR" when not given; an empty
    // caption hides its button.
    static void Confirm(const std::string& title, const std::string& text, Action yCallback = {},
                        Action nCallback = {}, std::optional<std::string> btYesText = std::nullopt,
                        std::optional<std::string> btNoText = std::nullopt);
    // An alert without a title whose message is ErrorMessage(error).
    static void Error(const JSON& error, Action yCallback = {});
    // The common form: opens the box (or replaces what it shows, dropping the
    // earlier actions unrun) and drops the loading and lock overlays.
    static void Show(const std::string& title, const std::string& text, Action yCallback,
                     Action nCallback, const std::string& btYesText, const std::string& btNoText);
    // The answer (yes: the yes button; no: the no button or the back key).
    // Only the first answer of a box counts. Once the box has closed, the
    // answer's action runs.
    static void CloseMsg(bool yes);
    // Runs `cb` now when the box is closed, else after it closes: queued
    // actions run one per frame, in order.
    static void AfterMsg(Action cb);

    // What Error shows: "Falha ao conectar com o servidor!" for a value that
    // is not an object or of type "CONNECTION", "Problemas para realizar a
    // operação" for "UNPREDICTED", else the object's "error" text.
    static std::string ErrorMessage(const JSON& error);

    // Open from Show until its closing has completed.
    static bool IsOpen();
    static const std::string& GetTitle();
    static const std::string& GetText();
    static const std::string& GetYesCaption();
    static const std::string& GetNoCaption();

    // Registers the per-frame drain of cbsAfter (done by the first Show).
    static void Init();
    // Back to the start state (tests): closed, no actions, no view, no hook.
    // Call it before the engine's own Reset, which forgets the hook ids.
    static void Reset();

  private:
    static void DrainOne();
};

}  // namespace vorn
