// The two detail screens of the dashboard: who chose which option of one
// question, and what one participant chose in every question.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/GlobalPictures.h"
#include "client/core/Msg.h"
#include "client/dashboard/Dashboard.h"
#include "client/dashboard/DashboardPages.h"
#include "client/dashboard/DashboardParts.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

using dashboard_parts::Find;
using dashboard_parts::Height;
using dashboard_parts::LayOut;
using dashboard_parts::SetHeight;
using dashboard_parts::Show;
using dashboard_parts::TextAt;

constexpr engine::Color kRight{0.4f, 0.64f, 0.23f, 1.f};
constexpr engine::Color kWrong{0.75f, 0.18f, 0.18f, 1.f};
// Opacity of the options the participant did not pick; the picked one is drawn at full opacity.
constexpr float kNotChosenAlpha = 0.3f;
// Added to the measured text height to get an option button's height: a text of 100 gives a button
// of 160.
constexpr float kButtonMargin = 60.f;
constexpr float kPItemHeader = 90.f;

// The option texts as shown: a true/false question always reads
// "Verdadeiro" and "Falso".
std::vector<std::string> OptionTexts(const JSON& options) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < options.Count(); ++i) texts.push_back(options[i].Str());
    // The number of options alone decides this. The positions stay 0 and 1, so comparing an index
    // with correct_option works as before.
    if (texts.size() == 2) texts = {"Verdadeiro", "Falso"};
    return texts;
}

// Shared failure callback of both requests below; it takes down the load screen they put up before
// showing the message.
void ErrorAnswer(JSON error) {
    Global::LoadScreen(false);
    Msg::Error(error);
}

}  // namespace

// ---- Question detail

void Dashboard::ShowQuestionScreen(const JSON& question, int numP) {
    // Checked before the load screen goes up, because only the request's callbacks take it down
    // again.
    if (Server::CheckOffline()) return;
    Global::LoadScreen(true);
    Server::Call(
        Fn::getQuestionDashboardData, JSON::Rec({{"question_id", question["id"]}}),
        [numP](JSON response) {
            Global::LoadScreen(false);
            // The dashboard is looked up when the answer arrives instead of being captured, since
            // it may have been closed in the meantime.
            if (Dashboard* d = instance()) d->FillQuestionScreen(response, numP);
        },
        ErrorAnswer);
}

// Fills the option slots already present in the scene, hides those without an option, and opens
// the screen last, once texts, heights and lists are in place. It can run again for another
// question, so each shown slot's old entries are removed and its click action is set anew.
void Dashboard::FillQuestionScreen(const JSON& question, int numP) {
    ScreenUI* screen = Child("questionScreen");
    if (!screen) return;
    engine::GameObject* s = screen->GetGameObject();
    engine::GameObject* content = Find(s, "Scroll/ScrollContent");
    if (engine::Text* title = TextAt(s, "topo/title")) {
        title->SetText("Pergunta " + std::to_string(numP + 1));
    }
    SetTextHeight(TextAt(content, "question"), question["question"].Str(), 15);

    const std::vector<std::string> options = OptionTexts(question["options"]);
    // Held as text and compared with the option's index written as text, so "2" marks the third
    // option.
    const std::string correct = question["correct_option"].Str();
    const JSON answers = question["answers"];
    std::size_t total = 0;
    // The participants by user id as text, looked up once per listed id.
    std::unordered_map<std::string, std::size_t> byId;
    const JSON& people = participants();
    // Maps each id to its position in participants(); emplace keeps the first position if an id
    // appears twice.
    for (std::size_t p = 0; p < people.Count(); ++p) byId.emplace(people[p]["user_id"].Str(), p);
    for (int i = 0; i < MAX_OPTIONS; ++i) {
        engine::GameObject* cont = Find(content, "optionCont (" + std::to_string(i) + ")");
        if (!cont) continue;
        const bool exists = i < static_cast<int>(options.size());
        Show(cont, exists);
        if (!exists) continue;
        const JSON ids = answers[i];
        // An option whose answers are not a list counts as chosen by nobody.
        const std::size_t n = ids.IsList() ? ids.Count() : 0;
        total += n;

        engine::GameObject* button = Find(cont, "btOption");
        const float h = SetTextHeight(TextAt(button, "option"), options[i], 15);
        SetHeight(button, h + kButtonMargin);
        if (engine::Text* num = TextAt(button, "num")) num->SetText(std::to_string(n));
        if (auto* image = button->GetComponent<engine::Image>()) {
            image->SetColor(std::to_string(i) == correct ? kRight : kWrong);
        }

        engine::GameObject* scroll = Find(cont, "Scroll");
        // Places the list directly under the button, so it must follow the SetHeight above: a
        // button 160 high puts it at y = -160.
        scroll->GetTransform()->SetAnchoredPosition({0, -Height(button)});
        engine::GameObject* list = Find(scroll, "ScrollContent");
        for (engine::GameObject* child : list->GetChildren()) {
            child->SetActive(false);
            engine::Object::Destroy(child);
        }
        // Listed by page; counted above, ids no longer among the
        // participants are not listed.
        std::vector<std::size_t> listed;
        // With five ids of which one is unknown, the button's number says 5 while four names are
        // listed.
        for (std::size_t k = 0; k < n; ++k) {
            const auto found = byId.find(ids[k].Str());
            if (found != byId.end()) listed.push_back(found->second);
        }
        // The callbacks below can run long after this method, when the next page is asked for, so
        // the list is held weakly. They also hold positions into participants(), whose order must
        // therefore stay the same while the list can still grow.
        engine::WeakRef<engine::GameObject> target(list);
        dashboard_pages::Fill(
            list, listed.size(), moreTemplate_,
            [this, target, listed](std::size_t k) {
                const JSON who = participants()[listed[k]];
                engine::GameObject* entry =
                    AddFromTemplate(participantOptionTemplate_, target.Get());
                if (!entry) return;
                if (engine::GameObject* thumb = Find(entry, "thumb")) {
                    GlobalPictures::SetThumb(thumb->GetTransform(), who);
                }
                if (engine::Text* name = TextAt(entry, "name")) name->SetText(who["name"].Str());
            },
            [target] { Refresh(target.Get()); });
        // Fill does not run its relayout callback for the first page, so that page is laid out
        // here.
        Refresh(list);
        engine::WeakRef<engine::GameObject> self(cont);
        dashboard_parts::OnClick(cont, "btOption", [self] {
            engine::GameObject* c = self.Get();
            Dashboard* d = instance();
            // The scroll's own active flag is the only record of whether the item is open, so a
            // tap reads it and asks for the opposite.
            if (c && d) d->SetOptionItemOpen(c, !Find(c, "Scroll")->IsActiveSelf());
        });
        // Each item starts closed. This has to come after the button got its height, from which
        // the item's height is computed.
        SetOptionItemOpen(cont, false);
    }
    if (engine::Text* t = TextAt(s, "topo/total")) t->SetText("Total: " + std::to_string(total));
    Refresh(content);
    // An out_of_range from OpenScreen is logged and stops here, so it does not escape into the
    // server callback that called this method.
    try {
        OpenScreen("questionScreen");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Dashboard: ") + e.what());
    }
}

// Opens or closes one option's list. The item is as high as its button, plus kOptionListHeight
// when open, and the parent is then refreshed so that the items around it can move to fit.
void Dashboard::SetOptionItemOpen(engine::GameObject* item, bool open) {
    engine::GameObject* button = Find(item, "btOption");
    Show(Find(item, "Scroll"), open);
    SetHeight(item, Height(button) + (open ? kOptionListHeight : 0.f));
    Refresh(item->GetTransform()->GetParent()->GetGameObject());
}

// ---- Participant detail

void Dashboard::ShowParticipantScreen(const JSON& participant) {
    if (Server::CheckOffline()) return;
    // The quiz's questions, or every phase's, phase by phase.
    const bool journeyKind = kind() == Kind::Journey;
    JSON ids = JSON::List();
    auto add = [&ids](const JSON& questions) {
        for (std::size_t i = 0; i < questions.Count(); ++i) {
            ids.Add(JSON(static_cast<std::int64_t>(questions[i]["id"].AsLong())));
        }
    };
    if (journeyKind) {
        const JSON quizzes = journey()["quizzes"];
        for (std::size_t i = 0; i < quizzes.Count(); ++i) add(quizzes[i]["questions"]);
    } else {
        add(quiz()["questions"]);
    }
    Global::LoadScreen(true);
    Server::Call(
        Fn::getParticipantAnswers,
        JSON::Rec({{"user_id", participant["user_id"]}, {"question_ids", ids}}),
        [participant, journeyKind](JSON answers) {
            Global::LoadScreen(false);
            Dashboard* d = instance();
            if (!d) return;
            if (journeyKind) {
                d->FillParticipantScreenJourney(participant, answers);
            } else {
                d->FillParticipantScreenQuiz(participant, answers);
            }
        },
        ErrorAnswer);
}

// Fills the top of the participant screen and returns the scroll content for the caller to fill.
// Null means there is nothing to fill, and both callers then stop without opening the screen.
engine::GameObject* Dashboard::FillParticipantHeader(const JSON& participant) {
    ScreenUI* screen = Child("participantScreen");
    if (!screen) return nullptr;
    engine::GameObject* s = screen->GetGameObject();
    if (engine::Text* name = TextAt(s, "topo/name")) name->SetText(participant["name"].Str());
    if (engine::GameObject* thumb = Find(s, "topo/thumb")) {
        GlobalPictures::SetThumb(thumb->GetTransform(), participant);
    }
    return Find(s, "Scroll/ScrollContent");
}

void Dashboard::FillParticipantScreenQuiz(const JSON& participant, const JSON& answers) {
    engine::GameObject* content = FillParticipantHeader(participant);
    if (!content) return;
    // The quiz and journey layouts share one screen that may have been filled for the other kind,
    // so each sets both the phases and the plain questionsList.
    FillPhases(content, kAnswersPhase, false, nullptr);
    engine::GameObject* list = Find(content, "questionsList");
    Show(list, true);
    if (list) FillQuestionsPList(quiz()["questions"], list, answers);
    Refresh(content);
    OpenChild("participantScreen");
}

void Dashboard::FillParticipantScreenJourney(const JSON& participant, const JSON& answers) {
    engine::GameObject* content = FillParticipantHeader(participant);
    if (!content) return;
    Show(Find(content, "questionsList"), false);
    // The callback refers to answers by reference, so it is valid only during this call;
    // FillPhases must not keep it for later.
    FillPhases(content, kAnswersPhase, true,
               [this, &answers](const JSON& questions, engine::GameObject* list) {
                   FillQuestionsPList(questions, list, answers);
               });
    Refresh(content);
    OpenChild("participantScreen");
}

// Fills the question items of one list, either the quiz's own or that of a journey phase. Items
// are reused: those past the question count are hidden, and questions past MAX_QUESTIONS are not
// drawn. Every filled item ends up folded, and the list is stacked once at the end, when the
// heights are known.
void Dashboard::FillQuestionsPList(const JSON& questions, engine::GameObject* questionsList,
                                   const JSON& answers) {
    const int count = static_cast<int>(std::min<std::size_t>(questions.Count(), MAX_QUESTIONS));
    for (int i = 0; i < MAX_QUESTIONS; ++i) {
        engine::GameObject* item = Find(questionsList, "questionPItem (" + std::to_string(i) + ")");
        if (!item) continue;
        Show(item, i < count);
        if (i >= count) continue;
        const JSON question = questions[i];
        // No entry, or null: the participant did not answer it; no option
        // is then drawn as chosen.
        const JSON chosenJson = answers[question["id"].Str()];
        const std::string chosen = chosenJson.IsNull() ? std::string() : chosenJson.Str();
        const std::string correct = question["correct_option"].Str();

        if (engine::Text* title = TextAt(item, "btOpen/title")) {
            title->SetText("Pergunta " + std::to_string(i + 1));
        }
        if (engine::GameObject* check = Find(item, "btOpen/check")) {
            if (auto* image = check->GetComponent<engine::Image>()) {
                // The empty check matters when the question has no correct option either: two
                // empty strings would otherwise compare equal and show a right answer.
                const bool right = !chosen.empty() && chosen == correct;
                image->SetSprite(right ? checkCorrect_ : checkWrong_);
                // The ring of a miss is drawn in the wrong answers' red.
                image->SetColor(right ? engine::Color{1, 1, 1, 1} : kWrong);
            }
        }
        engine::GameObject* sub = Find(item, "subList");
        SetTextHeight(TextAt(sub, "question"), question["question"].Str(), 15);
        const std::vector<std::string> options = OptionTexts(question["options"]);
        for (int k = 0; k < MAX_OPTIONS; ++k) {
            engine::GameObject* option = Find(sub, "optionItem (" + std::to_string(k) + ")");
            if (!option) continue;
            const bool exists = k < static_cast<int>(options.size());
            Show(option, exists);
            if (!exists) continue;
            const float h = SetTextHeight(TextAt(option, "option"), options[k], 0);
            SetHeight(option, h + kButtonMargin);
            if (auto* image = option->GetComponent<engine::Image>()) {
                // Colour tells whether the option is correct, opacity whether it was chosen. With
                // correct "2" and chosen "0", option 0 is solid red, option 2 faint green and the
                // others faint red.
                engine::Color color = std::to_string(k) == correct ? kRight : kWrong;
                color.a = std::to_string(k) == chosen ? 1.f : kNotChosenAlpha;
                image->SetColor(color);
            }
        }
        Show(Find(sub, "under"), i != count - 1);
        engine::WeakRef<engine::GameObject> self(item);
        dashboard_parts::OnClick(item, "btOpen", [self] {
            engine::GameObject* it = self.Get();
            Dashboard* d = instance();
            if (!it || !d) return;
            engine::GameObject* first = Find(it, "subList/optionItem (0)");
            // The first option's vertical scale serves as the open state. FoldQuestionP writes
            // exactly 0 or 1 there, so the exact float comparison is reliable.
            d->SetQuestionPItemOpen(it, first && first->GetTransform()->GetLocalScale().y == 0.f);
        });
        // Folded without laying the screen out again: the caller does that.
        FoldQuestionP(item, false);
    }
    LayOut(questionsList);
}

// Folds the options by scaling them to zero height rather than deactivating them, because their
// active flag already tells which options the question has. The question text inside subList is
// not scaled.
void Dashboard::FoldQuestionP(engine::GameObject* item, bool open) {
    engine::GameObject* sub = Find(item, "subList");
    for (int k = 0; k < MAX_OPTIONS; ++k) {
        if (engine::GameObject* option = Find(sub, "optionItem (" + std::to_string(k) + ")")) {
            option->GetTransform()->SetLocalScale({1.f, open ? 1.f : 0.f, 1.f});
        }
    }
    if (engine::GameObject* arrow = Find(item, "btOpen/arrow")) {
        arrow->GetTransform()->SetLocalEulerAngles({0, 0, open ? 0.f : 90.f});
    }
    LayOut(sub);
    // Read only after the stack was laid out, since that may change the height: a subList of 200
    // gives an item of 290.
    SetHeight(item, kPItemHeader + Height(sub));
}

// Handles a tap on a question: folds or unfolds it, then updates what surrounds it. The list's
// parent tells the two layouts apart, a journey phase being recognised by a name that starts with
// kAnswersPhase.
void Dashboard::SetQuestionPItemOpen(engine::GameObject* item, bool open) {
    FoldQuestionP(item, open);
    engine::GameObject* list = item->GetTransform()->GetParent()->GetGameObject();
    // In a journey's phase the phase grows with its list, then the screen.
    engine::GameObject* phase = list->GetTransform()->GetParent()->GetGameObject();
    if (phase->GetName().rfind(kAnswersPhase, 0) == 0) {
        // Opening the phase again makes it take up the item's new height. It is skipped for a
        // hidden list, as it would otherwise open a closed phase.
        if (list->IsActiveSelf()) SetQuizPItemOpen(phase, true);
        return;
    }
    Refresh(list);
}

}  // namespace vorn
