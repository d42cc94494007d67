// The message box's model: texts and captions, answers, the after-close
// queue, and its hand-over to a screen that animates the box.

#include "client/app/ClientReset.h"
#include "client/core/Msg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/core/Global.h"
#include "engine/app/Engine.h"
#include "engine/loop/VirtualClock.h"
#include "engine/platform/Log.h"

using namespace vorn;

namespace {

// A screen whose closing clip ends when the test says so.
class ClipView : public Msg::View {
  public:
    // Reads the text from the model, so Msg must have stored the new box before it calls Present.
    void Present() override { presented.push_back(Msg::GetText()); }
    // Keeps the callback instead of calling it, which leaves the box in its closing state until
    // EndClip.
    void Dismiss(std::function<void()> closed) override {
        ++dismissals;
        pending = std::move(closed);
    }
    void EndClip() {
        // The callback is moved out and the member cleared before the call, because an action run
        // by it may close another box and store a new callback, which clearing afterwards would
        // lose. With nothing pending, EndClip does nothing.
        auto closed = std::move(pending);
        pending = nullptr;
        if (closed) closed();
    }
    std::vector<std::string> presented;
    int dismissals = 0;
    std::function<void()> pending;
};

class MsgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        ResetClient();
        engine::Engine::Reset();
        engine::Engine::SetClock(clock);
    }
    void TearDown() override {
        ResetClient();
        engine::Engine::Reset();
        engine::Log::Reset();
    }
    void Frame() {
        clock->Step(1.0 / 60);
        engine::Engine::RunFrame();
    }

    // Made once per test object, so a test that calls SetUp again by hand goes on with the same
    // clock.
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
};

JSON Err(const char* type, const char* error) {
    return JSON::Rec({{"error", error}, {"type", type}});
}

TEST_F(MsgTest, ErrorMessages) {
    // The type decides first: CONNECTION, or an error that is not a record at all, gets the
    // connection text, and UNPREDICTED hides its own text behind a general one. Other records show
    // their `error` as it stands, or an empty text if they have none.
    struct Case {
        const char* name;
        JSON error;
        std::string shown;
    } cases[] = {
        {"connection, whatever its text", Err("CONNECTION", "Couldn't connect to server"),
         "Falha ao conectar com o servidor!"},
        {"a plain string", JSON("Sessão expirada"), "Falha ao conectar com o servidor!"},
        {"a list", JSON::List({"error", "CONNECTION"}), "Falha ao conectar com o servidor!"},
        {"null", JSON::Null(), "Falha ao conectar com o servidor!"},
        {"a server failure", Err("UNPREDICTED", "stack trace..."),
         "Problemas para realizar a operação"},
        {"offline", Err("OFFLINEMODE", "Não é possivel acessar esse recurso no modo offline!"),
         "Não é possivel acessar esse recurso no modo offline!"},
        {"a refusal", Err("WRONGPASSWORD", "Senha incorreta."), "Senha incorreta."},
        {"no type", JSON::Rec({{"error", "PIN inexistente"}}), "PIN inexistente"},
        {"no text", JSON::Rec({{"type", "NOTFOUND"}}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int answered = 0;
        Msg::Error(c.error, [&] { ++answered; });
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetTitle(), "");
        EXPECT_EQ(Msg::GetText(), c.shown);
        EXPECT_EQ(Msg::GetYesCaption(), "OK");
        EXPECT_EQ(Msg::GetNoCaption(), "");
        // The back key answers an error box too.
        Msg::CloseMsg(false);
        EXPECT_EQ(answered, 0);  // an error box has no "no" action
        EXPECT_FALSE(Msg::IsOpen());
    }
}

TEST_F(MsgTest, CaptionsAndTheirDefaults) {
    struct Case {
        const char* name;
        std::function<void()> show;
        std::string yes;
        // An empty caption means the box has no second button.
        std::string no;
    } cases[] = {
        {"alert", [] { Msg::Alert("Aviso", "Texto"); }, "OK", ""},
        {"alert with caption", [] { Msg::Alert("Aviso", "Texto", {}, "Entendi"); }, "Entendi", ""},
        {"confirm", [] { Msg::Confirm("Aviso", "Texto"); }, "CONFIRMAR", "CANCELAR"},
        {"confirm with captions", [] { Msg::Confirm("Aviso", "Texto", {}, {}, "Sim", "Não"); },
         "Sim", "Não"},
        {"confirm with an empty no caption: one button",
         [] { Msg::Confirm("Aviso", "Texto", {}, {}, "Sim", ""); }, "Sim", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        EXPECT_EQ(Msg::GetTitle(), "Aviso");
        EXPECT_EQ(Msg::GetText(), "Texto");
        EXPECT_EQ(Msg::GetYesCaption(), c.yes);
        EXPECT_EQ(Msg::GetNoCaption(), c.no);
        // Closes the box so that the next case opens a fresh one rather than replacing one still
        // on show.
        Msg::CloseMsg(true);
    }
}

TEST_F(MsgTest, AnAlertRunsItsActionForEitherAnswer) {
    // True stands for the button and false for the back key. An alert has one action and runs it
    // for both, unlike an error box, which runs nothing on false.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "button" : "back key");
        int answered = 0;
        Msg::Alert("", "Olá", [&] { ++answered; });
        Msg::CloseMsg(yes);
        EXPECT_EQ(answered, 1);
    }
}

TEST_F(MsgTest, OnlyTheFirstAnswerCounts) {
    for (const bool withView : {false, true}) {
        SCOPED_TRACE(withView ? "with a closing clip" : "headless");
        ClipView view;
        // Msg holds a plain pointer to this local view, so it is set back to null before the pass
        // ends and the view goes away.
        if (withView) Msg::SetView(&view);
        int yes = 0;
        int no = 0;
        Msg::Confirm(
            "", "Apagar?", [&] { ++yes; }, [&] { ++no; });
        // With a view, the first answer starts the closing clip and the later two arrive while it
        // plays. Without one, the box is already closed when they come. Neither may run an action
        // or ask for a second dismissal.
        Msg::CloseMsg(true);
        Msg::CloseMsg(true);
        Msg::CloseMsg(false);
        if (withView) {
            EXPECT_EQ(view.dismissals, 1);
            EXPECT_TRUE(Msg::IsOpen());  // closing: the clip is still playing
            EXPECT_EQ(yes, 0);
            view.EndClip();
        }
        EXPECT_FALSE(Msg::IsOpen());
        EXPECT_EQ(yes, 1);
        EXPECT_EQ(no, 0);
        Msg::SetView(nullptr);
    }
}

TEST_F(MsgTest, ANewShowReplacesTheActionsOfTheBoxOnShow) {
    int first = 0;
    int second = 0;
    Msg::Alert("", "Primeira", [&] { ++first; });
    Msg::Alert("", "Segunda", [&] { ++second; });
    Msg::CloseMsg(true);
    // Still 0 because no frame has run: the action of a replaced box is put off to the end of the
    // frame, as the next test shows.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// A box replaced while still open counts as dismissed: the caller waiting on
// it goes on (its "no", or the only action of a one-button box), once, at the
// end of the frame, and the new box keeps its own actions.
TEST_F(MsgTest, ABoxReplacedWhileOpenCountsAsDismissed) {
    struct Case {
        const char* name;
        // Gets the log as an argument because the table is built before each case's own log
        // exists.
        std::function<void(std::vector<std::string>&)> first;
        std::vector<std::string> afterReplace;
    } cases[] = {
        {"confirmation runs its no",
         [](auto& log) {
             Msg::Confirm(
                 "", "Sair?", [&] { log.push_back("yes"); }, [&] { log.push_back("no"); });
         },
         {"no"}},
        {"alert runs its action",
         [](auto& log) { Msg::Alert("", "Aviso", [&] { log.push_back("ok"); }); },
         {"ok"}},
        {"error box runs its action",
         [](auto& log) {
             // Being replaced runs an error box's action, whereas closing it with the back key
             // does not.
             Msg::Error(JSON::Rec({{"error", "x"}, {"type", "X"}}), [&] { log.push_back("ok"); });
         },
         {"ok"}},
        {"confirmation without a no action runs nothing",
         [](auto& log) {
             // A null "no" is allowed, and replacing the box then runs nothing; the "yes" must not
             // be used in its place.
             Msg::Confirm(
                 "", "Sair?", [&] { log.push_back("yes"); }, nullptr);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears any box or queued action left by the case before. The pair runs in this order so
        // that the fixture's own final TearDown still matches a SetUp.
        TearDown();
        SetUp();
        std::vector<std::string> log;
        c.first(log);
        Msg::Alert("", "Segunda", [&] { log.push_back("second"); });
        EXPECT_TRUE(log.empty());  // not inside Show
        Frame();
        EXPECT_EQ(log, c.afterReplace);
        EXPECT_EQ(Msg::GetText(), "Segunda");
        EXPECT_TRUE(Msg::IsOpen());
        Frame();
        EXPECT_EQ(log, c.afterReplace);  // once only
        Msg::CloseMsg(true);
        // Calling back() on an empty vector is undefined, so the test stops here if nothing ran.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "second");
    }
}

TEST_F(MsgTest, AShowDuringTheClosingClipKeepsTheNewBoxOpen) {
    ClipView view;
    Msg::SetView(&view);
    int first = 0;
    int second = 0;
    Msg::Alert("", "Primeira", [&] { ++first; });
    // The box is answered but its clip has not ended, so the next Alert arrives while it is
    // closing.
    Msg::CloseMsg(true);
    Msg::Alert("", "Segunda", [&] { ++second; });
    // The first box's callback comes late and must not close the second box, which is now the one
    // on show.
    view.EndClip();  // superseded by the new box
    // The answer given belongs to the first box.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Segunda");
    EXPECT_EQ(view.presented, (std::vector<std::string>{"Primeira", "Segunda"}));
    // The second box goes through a dismissal of its own, with a new callback for EndClip to run.
    Msg::CloseMsg(true);
    view.EndClip();
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Msg::IsOpen());
}

TEST_F(MsgTest, AfterMsgRunsOnePerFrameOnceTheBoxHasClosed) {
    std::vector<std::string> ran;
    // With no box open there is nothing to wait for, so the action runs inside the call, without a
    // frame.
    Msg::AfterMsg([&] { ran.push_back("now"); });
    EXPECT_EQ(ran, std::vector<std::string>{"now"});

    ClipView view;
    Msg::SetView(&view);
    Msg::Alert("", "Espere", [&] { ran.push_back("answer"); });
    Msg::AfterMsg([&] { ran.push_back("a"); });
    Msg::AfterMsg([&] { ran.push_back("b"); });
    Frame();
    Msg::CloseMsg(true);
    // Neither the answer nor the queue may run during the clip, so only "now" is in the list.
    Frame();  // still closing
    EXPECT_EQ(ran.size(), 1u);
    // The answer runs inside this callback, before any frame. The queue follows in the order it
    // was filled, one action per frame: a, then b.
    view.EndClip();
    EXPECT_EQ(ran.back(), "answer");
    Frame();
    EXPECT_EQ(ran.back(), "a");
    Frame();
    EXPECT_EQ(ran.back(), "b");
    // One more frame shows that a finished action is not run again.
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "answer", "a", "b"}));
}

TEST_F(MsgTest, QueuedActionsWaitWhileAnotherBoxIsOpen) {
    std::vector<std::string> ran;
    Msg::Alert("", "Primeira");
    Msg::AfterMsg([&] { ran.push_back("a"); });
    Msg::AfterMsg([&] {
        // The queue is checked anew for each action: b opens a box while c is still queued, so c
        // has to wait although the first box is long closed.
        ran.push_back("b");
        Msg::Alert("", "Aberta por b");
    });
    Msg::AfterMsg([&] { ran.push_back("c"); });
    Msg::CloseMsg(true);
    Frame();
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    Frame();
    EXPECT_EQ(ran.size(), 2u);  // b opened a box: c waits for it
    // There is no view, so this closes b's box at once and c runs in the next frame.
    Msg::CloseMsg(false);
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MsgTest, ShowDropsTheLoadingAndLockOverlays) {
    std::vector<std::string> views;
    // Records both name and state, so the final check covers the order of the calls as well as
    // their number.
    Global::SetOverlayView([&](const std::string& screen, bool open) {
        views.push_back(screen + (open ? " open" : " close"));
    });
    Global::LoadScreen(true);
    Global::LockScreen(true);
    // Nothing else closes the overlays here. Showing a box does it, loading screen first and lock
    // screen second, and tells the overlay view about each.
    Msg::Alert("", "Pronto");
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_FALSE(Global::isLockScreenOpen());
    EXPECT_EQ(views, (std::vector<std::string>{"LoadingScreen open", "LockScreen open",
                                               "LoadingScreen close", "LockScreen close"}));
}

}  // namespace
