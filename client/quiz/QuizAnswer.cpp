/*
 * Runs a quiz as a loop between the server and one screen. PlayQuiz or PlayJourneyQuiz fetches the
 * first question, StartQuestion draws it, Opc sends the chosen option, and the reply either feeds
 * StartQuestion again or ends the quiz. The ending depends on journeyId in the file-level state:
 * the journey hook when it is set, ShowEndResult when it is not. Replies and clips finish later
 * than the calls that began them, so their callbacks reach the screen through weak references and
 * read the mode from that state. EnableUI must have run before the first reply arrives, since it
 * records the screen to play on.
 */
#include "client/quiz/QuizAnswer.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/quiz/CreateQuiz.h"
#include "client/quiz/QuizParts.h"
#include "client/quiz/QuizScreen.h"
#include "client/ui/AnimExtensions.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr const char* kWho = "QuizAnswer";

// The state behind the accessors of the same names.
struct QuizAnswerState {
    // Set by EnableUI. The static entry points have no object of their own and find the screen
    // through it.
    engine::WeakRef<QuizAnswer> instance;
    // Written by PlayQuiz alone; SponsorCheck, Opc and the retry button read it later.
    std::string pin;
    // Kept so that the callback of the opening clip draws the newest question, not the one that
    // started the clip.
    JSON currentQuestion;
    // Having a value is what marks journey mode. PlayQuiz clears it together with
    // quizIdforJourney, and PlayJourneyQuiz sets both.
    std::optional<std::string> journeyId;
    std::optional<std::string> quizIdforJourney;
    // Both hooks may be empty, so each call site tests them first and has a fallback.
    std::function<void(JSON)> returnToJourney;
    std::function<void(JSON)> showSponsorIntro;
};
QuizAnswerState state;

// Catches the std::out_of_range of a missing screen here, so that button handlers and server
// callbacks can call it without a handler of their own.
void OpenHome() {
    try {
        ScreenUI::OpenRootScreen("Home");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("QuizAnswer: cannot open Home: ") + e.what());
    }
}

// A server failure abandons the quiz: the message, then home.
void Abandon(const JSON& error) {
    Msg::Error(error);
    OpenHome();
}

// An absent id goes to the server as JSON null, not as an empty string.
JSON OrNull(const std::optional<std::string>& text) {
    return text ? JSON(*text) : JSON::Null();
}

// The analytics event is logged whether or not a hook is installed. The record is what gets shown:
// the sponsor itself, or the matching item of its public journey.
void ShowSponsor(const JSON& sponsor, const JSON& record) {
    Global::LogAnalytics("QuizPatrocinador_" + sponsor["name"].Str());
    if (state.showSponsorIntro) {
        state.showSponsorIntro(record);
    } else {
        engine::Log::Info("QuizAnswer: no sponsor introductions to show " + sponsor["name"].Str());
    }
}

}  // namespace

// ----- State ---------------------------------------------------------------

QuizAnswer::~QuizAnswer() = default;

const engine::WeakRef<QuizAnswer>& QuizAnswer::instance() {
    return state.instance;
}
const std::string& QuizAnswer::pin() {
    return state.pin;
}
const JSON& QuizAnswer::currentQuestion() {
    return state.currentQuestion;
}
const std::optional<std::string>& QuizAnswer::journeyId() {
    return state.journeyId;
}
const std::optional<std::string>& QuizAnswer::quizIdforJourney() {
    return state.quizIdforJourney;
}
void QuizAnswer::SetOnReturnToJourney(std::function<void(JSON response)> back) {
    state.returnToJourney = std::move(back);
}
void QuizAnswer::SetOnShowSponsorIntro(std::function<void(JSON record)> show) {
    state.showSponsorIntro = std::move(show);
}

// Drops the two hooks and the recorded screen along with the quiz data, so the hooks must be
// installed and EnableUI run again before the next quiz.
void QuizAnswer::Reset() {
    state = QuizAnswerState{};
}

void QuizAnswer::RegisterTypes() {
    engine::ComponentRegistry::Register<QuizAnswer>()
        .Method("Opc", &QuizAnswer::Opc)
        .Method("BtRetryQuizEnd", &QuizAnswer::BtRetryQuizEnd)
        .Method("BtBackQuizEnd", &QuizAnswer::BtBackQuizEnd)
        .Method("BackMethod", &QuizAnswer::BackMethod);
}

void QuizAnswer::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    opcDefaultS_ = fields.GetSprite("opcDefaultS");
    opcRightS_ = fields.GetSprite("opcRightS");
    opcWrongS_ = fields.GetSprite("opcWrongS");
}

void QuizAnswer::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
}

// ----- Starting ---------------------------------------------------------------

void QuizAnswer::PlayQuiz(const std::string& pin) {
    state.pin = pin;
    // Clearing the ids switches to PIN mode; an id left from an earlier journey would send the
    // last answer to the journey map instead of the end screen.
    state.journeyId.reset();
    state.quizIdforJourney.reset();
    // Marked before the server replies, so the list is refetched even if this call fails.
    QuizScreen::SetNeedUpdateList(true);
    Global::LoadScreen(true);
    Server::Call(
        Fn::playQuiz, JSON::Rec({{"pin", pin}}),
        [pin](JSON response) {
            Global::LoadScreen(false);
            const JSON alert = response["updateAlert"];
            // With an update alert the reply's question is not played. Closing the message starts
            // the quiz afresh with the same PIN, captured by value because the reference is gone
            // by then.
            if (alert.AsBool()) {
                const JSON message = alert["message"];
                if (!message.AsBool()) return;
                Msg::Alert("Sala atualizada!", message.Str(), [pin] { QuizScreen::PlayQuiz(pin); });
                return;
            }
            SponsorCheck();
            if (QuizAnswer* screen = state.instance.Get()) {
                screen->StartQuestion(response["nextQuestion"]);
            } else {
                engine::Log::Error("QuizAnswer: no screen to play on");
            }
        },
        Abandon);
}

void QuizAnswer::PlayJourneyQuiz(const std::string& quizId, const std::string& journeyId) {
    // Both ids are stored before the call: Opc sends them with each answer, and journeyId later
    // selects the ending.
    state.journeyId = journeyId;
    state.quizIdforJourney = quizId;
    Server::Call(
        Fn::playJourneyQuiz, JSON::Rec({{"quizId", quizId}, {"journeyId", journeyId}}),
        [](JSON response) {
            if (QuizAnswer* screen = state.instance.Get()) {
                screen->StartQuestion(response["nextQuestion"]);
            }
        },
        Abandon);
}

// Every sponsor whose PIN is this quiz's (or whose public journey holds it)
// shows its introduction; the first question follows at once.
void QuizAnswer::SponsorCheck() {
    const JSON sponsors = Server::sponsors();
    if (sponsors.IsNullRef() || sponsors.IsNull()) return;
    const JSON journeys = Server::publicJourneys();
    const bool haveJourneys = !journeys.IsNullRef() && !journeys.IsNull();
    for (const JSON& sponsor : sponsors.As<JSONList>()) {
        // For this type the sponsor's "pin" holds the title of a journey group, and the quiz PIN
        // is looked for among that group's items. When no public journeys are loaded, the sponsor
        // falls through to the plain PIN comparison below.
        if (sponsor["type"].Str() == "publicJourney" && haveJourneys) {
            for (const JSON& group : journeys.As<JSONList>()) {
                if (group["title"].Str() != sponsor["pin"].Str()) continue;
                for (const JSON& item : group["items"].As<JSONList>()) {
                    if (item["pin"].Str() != state.pin) continue;
                    ShowSponsor(sponsor, item);
                    // Leaves only the item loop, so one group shows the sponsor at most once; the
                    // remaining groups and sponsors are still examined.
                    break;
                }
            }
        } else if (sponsor["pin"].Str() == state.pin) {
            ShowSponsor(sponsor, sponsor);
        }
    }
}

// ----- Questions -----------------------------------------------------------

void QuizAnswer::StartQuestion(const JSON& q) {
    // Stored before the open check, because the clip callback below reads the question back from
    // here.
    state.currentQuestion = q;
    // Open and current: a closing clip still playing does not count.
    const ScreenUI* top = ScreenUI::root().Get();
    if (!isOpen || !top || top->currentScreen.Get() != this) {
        try {
            OpenRootScreen(SCREEN);
        } catch (const std::out_of_range& e) {
            engine::Log::Error(std::string("QuizAnswer: ") + e.what());
            return;
        }
        engine::WeakRef<QuizAnswer> self(this);
        // The first pass only opens the screen. When the clip ends, this method runs again, finds
        // the screen open and current, and goes on to draw.
        CoreExtension::Anim(GetGameObject(), "OpenQuizAnswer", [self](bool) {
            if (QuizAnswer* screen = self.Get()) screen->StartQuestion(state.currentQuestion);
        });
        return;
    }
    Global::Sound("item");
    CoreExtension::Anim(GetGameObject(), "NextQuestion");
    // Releases the lock taken by Opc, so the options accept a choice again once the new question
    // is in place.
    Global::LockScreen(false);

    engine::GameObject* self = GetGameObject();
    // The server counts from zero: current_question 0 of 5 is shown as "1ª Pergunta" and "1 / 5".
    const std::string number = std::to_string(q["current_question"].AsLong() + 1);
    QuizParts::SetText(self, "enumField/numQuestion", number + "ª Pergunta", kWho);
    QuizParts::SetText(self, "enumField/Text", q["question"].Str(), kWho);
    QuizParts::SetText(self, "enumField/countQuestion",
                       number + " / " + q["number_questions"].Str(), kWho);

    const JSON options = q["options"];
    // Exactly two options means a true/false question. Its labels are fixed here and the server's
    // option texts are not used: index 0 is "Verdadeiro", index 1 is "Falso".
    const bool trueFalse = options.Count() == 2;
    if (auto* group = QuizParts::Find<engine::CanvasGroup>(self, "opcs/opc2", kWho)) {
        // Set in both cases, since the same button is reused: after a true/false question it has
        // to reappear for one with three options.
        group->SetAlpha(trueFalse ? 0.f : 1.f);
    }
    for (int i = 0; i < 3; ++i) {
        const std::string button = "opcs/opc" + std::to_string(i);
        std::string label;
        if (trueFalse) {
            label = i == 0 ? "Verdadeiro" : "Falso";
        } else {
            label = options[i].Str();
        }
        QuizParts::SetText(self, button + "/Text", label, kWho);
        // Undoes the right or wrong colouring left by the previous answer.
        PaintOption(i, opcDefaultS_, false);
        engine::WeakRef<QuizAnswer> ref(this);
        // The hidden third button of a true/false question does nothing.
        std::function<void()> click;
        if (!(trueFalse && i == 2)) {
            click = [ref, i] {
                if (QuizAnswer* screen = ref.Get()) screen->Opc(i);
            };
        }
        QuizParts::Bind(self, button, std::move(click), kWho);
    }
}

// Without a sprite the button keeps its current picture, but the text colour still changes: white
// on a judged option, grey on a default one.
void QuizAnswer::PaintOption(int i, const std::shared_ptr<const engine::Sprite>& sprite,
                             bool white) {
    engine::GameObject* self = GetGameObject();
    const std::string button = "opcs/opc" + std::to_string(i);
    if (auto* image = QuizParts::Find<engine::Image>(self, button, kWho)) {
        if (sprite) image->SetSprite(sprite);
    }
    if (auto* text = QuizParts::Find<engine::Text>(self, button + "/Text", kWho)) {
        text->SetColor(white ? engine::Color(1, 1, 1, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1));
    }
}

void QuizAnswer::Opc(int numOpc) {
    // The lock outlasts the loading indicator. It holds through the reveal and the closing clip,
    // so a second option cannot be sent for the same question; StartQuestion or ShowEndResult
    // lifts it.
    Global::LockScreen(true);
    Global::LoadScreen(true);
    const JSON fields = JSON::Rec({{"pin", state.pin.empty() ? JSON::Null() : JSON(state.pin)},
                                   {"answer", numOpc},
                                   {"quizIdforJourney", OrNull(state.quizIdforJourney)},
                                   {"journeyId", OrNull(state.journeyId)}});
    engine::WeakRef<QuizAnswer> self(this);
    Server::Call(
        Fn::answerQuestion, fields,
        [self, numOpc](JSON response) {
            Global::LoadScreen(false);
            QuizAnswer* screen = self.Get();
            if (!screen) return;
            // By their text, so 2 and "2" both name option 2.
            const bool right = response["correct_option"].Str() == std::to_string(numOpc);
            Global::Sound(right ? "resposta_certa" : "resposta_errada");
            // A wrong choice does not reveal the right option.
            screen->PaintOption(numOpc, right ? screen->opcRightS_ : screen->opcWrongS_, true);
            // Leaves the coloured option visible for REVEAL_SECONDS before moving on. The response
            // is captured by value because both the wait and the clip need it after this callback
            // has returned.
            Global::Wait(static_cast<float>(REVEAL_SECONDS), [self, response] {
                const JSON next = response["nextQuestion"];
                const bool more = next.AsBool();
                // No next question means the quiz is over. The sound is scheduled ahead of the
                // screen check, so it plays about 2.1 seconds after the reply (2.0 + 0.1) even if
                // the screen has gone.
                if (!more) {
                    Global::Wait(static_cast<float>(END_SOUND_DELAY),
                                 [] { Global::Sound("fim_quiz"); });
                }
                QuizAnswer* s = self.Get();
                if (!s) return;
                CoreExtension::Anim(
                    s->GetGameObject(), "EndQuestion", [self, response, more](bool) {
                        QuizAnswer* answering = self.Get();
                        if (!answering) return;
                        if (more) {
                            // Only now, with the old question animated out, is the next one drawn
                            // into the same fields.
                            answering->StartQuestion(response["nextQuestion"]);
                        } else if (state.journeyId) {
                            // The whole response is handed over, not just its result, and the end
                            // screen is skipped.
                            if (state.returnToJourney) {
                                state.returnToJourney(response);
                            } else {
                                engine::Log::Warning("QuizAnswer: no journey map to return to");
                                OpenHome();
                            }
                        } else {
                            answering->ShowEndResult(response["result"]);
                        }
                    });
            });
        },
        Abandon);
}

// ----- The end ---------------------------------------------------------------

void QuizAnswer::ShowEndResult(const JSON& result) {
    // Lifts the lock from the last answer, before the early return below, so that the player can
    // act on either screen.
    Global::LockScreen(false);
    ScreenUI* endScreen = nullptr;
    if (ScreenUI* top = ScreenUI::root().Get()) {
        // Looked up by name because the end screen is a separate object: it is filled in first and
        // opened last, so it never appears with old results.
        const auto it = top->screens.find(END_SCREEN);
        if (it != top->screens.end()) endScreen = it->second.Get();
    }
    if (!endScreen) {
        engine::Log::Error("QuizAnswer: no screen QuizEnd");
        OpenHome();
        return;
    }
    engine::GameObject* end = endScreen->GetGameObject();
    const std::int64_t hits = result["number_hits"].AsLong();
    const std::int64_t total = result["number_questions"].AsLong();
    for (const char* part : {"line", "boxRight", "boxWrong"})
        QuizParts::Show(end, part, true, kWho);
    QuizParts::SetText(end, "boxRight/Text", "ACERTOS : " + std::to_string(hits), kWho);
    // The server sends no count of wrong answers; it is derived. With 5 questions and 3 hits this
    // shows "ERROS : 2".
    QuizParts::SetText(end, "boxWrong/Text", "ERROS : " + std::to_string(total - hits), kWho);

    const char* verdict = "area_parabens";
    // Zero hits is tested first, otherwise it would count as under half. Of 5 questions, 2 hits
    // give "area_quase" (2.5 > 2) and 3 give "area_parabens"; exactly half, 2 of 4, also gives
    // "area_parabens".
    if (hits == 0) {
        verdict = "area_pode_melhorar";
    } else if (static_cast<double>(total) * 0.5 > static_cast<double>(hits)) {
        verdict = "area_quase";
    }
    // Every area is set, not just the chosen one, so the verdict of an earlier quiz is hidden.
    for (const char* area : {"area_parabens", "area_quase", "area_pode_melhorar"}) {
        QuizParts::Show(end, area, std::string(area) == verdict, kWho);
    }

    const JSON quiz = result["quiz"];
    // Only a quiz without a "type" can be shared. The button is hidden otherwise, and the handler
    // keeps its own copy of the quiz.
    const bool shareable = !quiz["type"].AsBool();
    QuizParts::Show(end, "btShare", shareable, kWho);
    if (shareable) {
        QuizParts::SetText(end, "btShare/Text", "COMPARTILHE ESTA SALA", kWho);
        QuizParts::Bind(
            end, "btShare", [quiz] { CreateQuiz::ShareQuiz(quiz); }, kWho);
    }
    QuizParts::Bind(end, "btMenuEnd", OpenHome, kWho);
    QuizParts::Show(end, "btBack", true, kWho);
    QuizParts::Bind(end, "btBack", OpenHome, kWho);
    QuizParts::Show(end, "btRetry", true, kWho);
    engine::WeakRef<QuizAnswer> self(this);
    QuizParts::Bind(
        end, "btRetry",
        [self] {
            if (QuizAnswer* screen = self.Get()) screen->BtRetryQuizEnd();
        },
        kWho);
    try {
        OpenRootScreen(END_SCREEN);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("QuizAnswer: ") + e.what());
    }
}

// Reached from the end screen, which is shown only when journeyId is unset, so the stored PIN is
// that of the quiz just finished.
void QuizAnswer::BtRetryQuizEnd() {
    PlayQuiz(state.pin);
}

void QuizAnswer::BtBackQuizEnd() {
    if (state.journeyId) {
        if (state.returnToJourney) {
            // Null tells the journey map that the quiz was left without a last answer, so there is
            // nothing to update.
            state.returnToJourney(JSON::Null());
            return;
        }
        engine::Log::Warning("QuizAnswer: no journey map to return to");
    }
    OpenHome();
}

void QuizAnswer::BackMethod() {
    BtBackQuizEnd();
}

// ----- Opening and closing -------------------------------------------------

void QuizAnswer::OpenScreen() {
    // Taken before the base call changes the state, so opening a screen that is already showing is
    // not counted as another visit.
    const bool wasOpen = isOpen && GetGameObject()->IsActiveInHierarchy();
    if (!wasOpen) Global::LogAnalytics("TelaResponderSala");
    ScreenUI::OpenScreen();
}

void QuizAnswer::CloseScreen() {
    engine::WeakRef<QuizAnswer> self(this);
    // The base close waits for the end of the clip, so the screen stays open while it plays; that
    // is why StartQuestion also checks currentScreen.
    CoreExtension::Anim(GetGameObject(), "CloseQuizAnswer", [self](bool) {
        QuizAnswer* screen = self.Get();
        if (!screen) return;
        // Opened again while the clip played: it stays.
        const ScreenUI* top = ScreenUI::root().Get();
        if (top && top->currentScreen.Get() == screen) return;
        // The qualified call runs the base version; a plain CloseScreen() would come back here and
        // start the clip again.
        screen->ScreenUI::CloseScreen();
    });
}

}  // namespace vorn
