/*
 * Loads a quiz's or a journey's results from the server and fills the overview screen with a
 * chart, questions, phases and participants. Open stores the id and calls the server; ShowLoaded
 * stores the answer, fills the overview of the live screen and then opens the root screen. The
 * loaded data sits in one file-wide state that the fill methods and the static accessors read.
 * Entry heights are set by hand, so whoever fills or folds an entry must lay out the list around
 * it afterwards, which Refresh does.
 */
#include "client/dashboard/Dashboard.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/GlobalPictures.h"
#include "client/core/GlobalSound.h"
#include "client/core/Msg.h"
#include "client/dashboard/DashboardChart.h"
#include "client/dashboard/DashboardPages.h"
#include "client/dashboard/DashboardParts.h"
#include "client/dashboard/DashboardTime.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScrollUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/TextMeasure.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Shared by the static functions and the screen, so data can be stored and read while no screen
// exists. The screen is held weakly: this state does not keep it alive, and users of instance()
// test it for null.
struct DashboardState {
    engine::WeakRef<Dashboard> instance;
    Dashboard::Kind kind = Dashboard::Kind::Quiz;
    std::string quizId;
    std::string journeyId;
    // Unlike the two ids, of which Open clears one, these records are replaced only by a load of
    // their own kind. After a journey is opened, quiz still holds the last quiz.
    JSON quiz = JSON::Null();
    JSON journey = JSON::Null();
    JSON participants = JSON::List();
};
DashboardState state;

using dashboard_parts::Find;
using dashboard_parts::Height;
using dashboard_parts::LayOut;
using dashboard_parts::SetHeight;
using dashboard_parts::Show;
using dashboard_parts::TextAt;

constexpr engine::Color kTabOn = {0x17 / 255.f, 0x1F / 255.f, 0x32 / 255.f, 1.f};
// The colour of kTabOn at an alpha of 119/255, about 47 percent.
constexpr engine::Color kTabOff = {0x17 / 255.f, 0x1F / 255.f, 0x32 / 255.f, 0x77 / 255.f};
constexpr float kQuestionTop = 60.f;     // the title above a question's statement
constexpr float kQuestionBottom = 60.f;  // the count below it

void SetTab(engine::GameObject* overview, const char* path, bool selected) {
    if (engine::Text* label = TextAt(overview, std::string(path) + "/label")) {
        label->SetColor(selected ? kTabOn : kTabOff);
    }
    if (engine::GameObject* under = Find(overview, std::string(path) + "/under")) {
        // The underline is hidden by scaling it to zero, not by deactivating it, so the object
        // stays active in the scene.
        under->GetTransform()->SetLocalScale({selected ? 1.f : 0.f, selected ? 1.f : 0.f, 1.f});
    }
}

// The chart of `bars` under its title, both hidden when there is no bar.
void FillChart(engine::GameObject* results, const std::vector<DashboardChart::Bar>& bars,
               const char* title) {
    engine::GameObject* chart = Find(results, "chart");
    Show(chart, !bars.empty());
    engine::GameObject* heading = Find(results, "chartTitle");
    Show(heading, !bars.empty());
    if (engine::Text* t = heading ? heading->GetComponent<engine::Text>() : nullptr) {
        t->SetText(title);
    }
    // Runs for an empty list too, so the chart is told about the new data even while it is hidden.
    if (auto* c = chart ? chart->GetComponent<DashboardChart>() : nullptr) c->SetBars(bars);
}

}  // namespace

Dashboard::~Dashboard() = default;

Dashboard* Dashboard::instance() {
    return state.instance.Get();
}
const std::string& Dashboard::quizId() {
    return state.quizId;
}
const std::string& Dashboard::journeyId() {
    return state.journeyId;
}
Dashboard::Kind Dashboard::kind() {
    return state.kind;
}
const JSON& Dashboard::quiz() {
    return state.quiz;
}
const JSON& Dashboard::journey() {
    return state.journey;
}
const JSON& Dashboard::participants() {
    return state.participants;
}

// Forgets the screen along with the data: instance() is null until EnableUI runs again.
void Dashboard::Reset() {
    state = DashboardState{};
}

void Dashboard::RegisterTypes() {
    engine::ComponentRegistry::Register<Dashboard>()
        .Method("BtBack", &Dashboard::BtBack)
        .Method("BtResults", &Dashboard::BtResults)
        .Method("BtParticipants", &Dashboard::BtParticipants);
    DashboardChart::RegisterTypes();
}

void Dashboard::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    participantTemplate_ = fields.GetTemplate("participantTemplate");
    participantOptionTemplate_ = fields.GetTemplate("participantOptionTemplate");
    moreTemplate_ = fields.GetTemplate("moreTemplate");
    checkCorrect_ = fields.GetSprite("checkCorrect");
    checkWrong_ = fields.GetSprite("checkWrong");
}

// Makes this the screen that ShowLoaded fills. Before this has run, ShowLoaded can only store its
// data and log an error.
void Dashboard::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
}

// Null both for a name that is not among the screens and for one whose object is gone, so callers
// need one test.
ScreenUI* Dashboard::Child(const char* name) const {
    const auto it = screens.find(name);
    return it == screens.end() ? nullptr : it->second.Get();
}

// Returns null after logging when the template or the parent is missing; the log names the parent,
// or "?" when that is what is missing.
engine::GameObject* Dashboard::AddFromTemplate(
    const std::shared_ptr<const engine::SceneTemplate>& t, engine::GameObject* parent) const {
    if (!t || !parent) {
        engine::Log::Error("Dashboard: no template for " + (parent ? parent->GetName() : "?"));
        return nullptr;
    }
    return engine::SceneLoader::Instantiate(t, parent);
}

// Takes the parent of content as its scroll view. The layout comes first, because the scroll view
// has to work with the new size of the content. Null is accepted, since callbacks pass a weak
// reference that may have run out.
void Dashboard::Refresh(engine::GameObject* content) {
    if (!content) return;
    LayOut(content);
    engine::GameObject* view = content->GetTransform()->GetParent()
                                   ? content->GetTransform()->GetParent()->GetGameObject()
                                   : nullptr;
    if (auto* scroll = view ? view->GetComponent<ScrollUI>() : nullptr) scroll->UpdateUI(false);
}

// Without a text element the result is just the margin, so a caller can still add it into an
// entry's height. A text 40 high with a margin of 15 gives 55.
float Dashboard::SetTextHeight(engine::Text* text, const std::string& str, float margin) {
    if (!text) return margin;
    text->SetText(str);
    engine::RectTransform* rect = text->GetGameObject()->GetTransform();
    // Measured at the element's present width, where lines wrap, so that width must be final
    // before this is called. Only the height is changed.
    const float height =
        engine::TextMeasure::PreferredHeight(str, text->GetSettings(), rect->GetRect().width) +
        margin;
    rect->SetSizeDelta({rect->GetSizeDelta().x, height});
    return height;
}

// ---- Opening

void Dashboard::OpenDasboardQuiz(const std::string& id) {
    Open(Kind::Quiz, id);
}

void Dashboard::OpenDasboardJourney(const std::string& id) {
    Open(Kind::Journey, id);
}

void Dashboard::Open(Kind kind, const std::string& id) {
    // Comes before anything is stored, so a refused opening leaves the dashboard's state as it
    // was.
    if (Server::CheckOffline()) return;
    const bool journeyKind = kind == Kind::Journey;
    // The id of the item shown; the other one is none.
    state.quizId = journeyKind ? std::string() : id;
    state.journeyId = journeyKind ? id : std::string();
    // The overlay is taken down first thing in both the success and the error callback; a new way
    // out must do the same.
    Global::LoadScreen(true);
    // The callback captures kind because state.kind still describes the previous opening until
    // ShowLoaded sets it.
    Server::Call(
        journeyKind ? Fn::getJourneyDashboard : Fn::getQuizDashboard,
        JSON::Rec({{journeyKind ? "journey_id" : "quiz_id", id}}),
        [kind, journeyKind](JSON response) {
            Global::LoadScreen(false);
            const JSON item = response[journeyKind ? "journey" : "quiz"];
            // An answer without the record leads to the message asking for an update, and the
            // records loaded earlier stay in place.
            if (!item.AsBool()) {
                Msg::Alert("", journeyKind ? kNoDashboardJourney : kNoDashboardQuiz);
                return;
            }
            ShowLoaded(kind, item,
                       response["participants"].IsList() ? response["participants"] : JSON::List());
        },
        [](JSON error) {
            Global::LoadScreen(false);
            Msg::Error(error);
        });
}

// Keeps the data even when there is no screen to show it on. The overview is filled before the
// root screen is opened, so it does not appear with the previous contents.
void Dashboard::ShowLoaded(Kind kind, const JSON& item, const JSON& participants) {
    // The conditional below selects which of the two records is assigned; the other keeps its
    // value.
    state.kind = kind;
    (kind == Kind::Journey ? state.journey : state.quiz) = item;
    state.participants = participants;
    Dashboard* screen = instance();
    if (!screen) {
        engine::Log::Error("Dashboard.ShowLoaded: no screen");
        return;
    }
    if (kind == Kind::Journey) {
        screen->FillOverviewScreenJourney();
    } else {
        screen->FillOverviewScreenQuiz();
    }
    try {
        ScreenUI::OpenRootScreen("Dashboard");
    } catch (const std::out_of_range& e) {
        // Logged here so that the exception does not escape into the code that delivers the
        // server's answer.
        engine::Log::Error(std::string("Dashboard.ShowLoaded: ") + e.what());
    }
}

// ---- Overview

void Dashboard::SetMode(const std::string& m) {
    // Stored before the lookup, so mode() is right even when there is no overview. A text that is
    // neither RESULTS nor PARTICIPANTS would switch off both tabs and hide both lists.
    mode_ = m;
    ScreenUI* overview = Child("overviewScreen");
    if (!overview) return;
    engine::GameObject* o = overview->GetGameObject();
    SetTab(o, "menu/btResults", m == RESULTS);
    SetTab(o, "menu/btParticipants", m == PARTICIPANTS);
    Show(Find(o, "ScrollResults"), m == RESULTS);
    Show(Find(o, "ScrollParticipants"), m == PARTICIPANTS);
}

void Dashboard::FillOverviewScreenQuiz() {
    engine::GameObject* o = FillOverviewCommon(state.quiz, false);
    if (!o) return;
    const std::size_t numP = state.participants.Count();
    engine::GameObject* results = Find(o, "ScrollResults/ScrollContent");
    const JSON questions = state.quiz["questions"];
    // With shown false this only hides the phase entries, which a journey opened earlier may have
    // left visible on the same screen.
    FillPhases(results, kResultsPhase, false, nullptr);
    // Each question's share of the participants who got it right.
    std::vector<DashboardChart::Bar> bars;
    // The numP test keeps the division below from dividing by zero; without participants there are
    // no bars and FillChart hides the chart. With 3 right answers from 4 participants the first
    // bar is 0.75 with the texts "3" and "P1".
    for (std::size_t i = 0; numP > 0 && i < questions.Count() && i < std::size_t(MAX_QUESTIONS);
         ++i) {
        const int corrects = questions[i]["num_corrects"].AsInt();
        bars.push_back(
            {float(corrects) / float(numP), std::to_string(corrects), "P" + std::to_string(i + 1)});
    }
    FillChart(results, bars, "Acertos por pergunta");
    engine::GameObject* list = Find(results, "questionsList");
    Show(list, numP > 0);
    if (numP > 0 && list) FillQuestionsList(questions, list);
    // Needed after the entries are filled, as their heights follow from their texts.
    Refresh(results);
    OpenChild("overviewScreen");
}

void Dashboard::FillOverviewScreenJourney() {
    engine::GameObject* o = FillOverviewCommon(state.journey, true);
    if (!o) return;
    const std::size_t numP = state.participants.Count();
    engine::GameObject* results = Find(o, "ScrollResults/ScrollContent");
    // This list belongs to a quiz; a journey's questions are listed inside its phase entries.
    Show(Find(results, "questionsList"), false);
    // Each phase's share of right answers over all its questions.
    const JSON quizzes = state.journey["quizzes"];
    std::vector<DashboardChart::Bar> bars;
    for (std::size_t i = 0; numP > 0 && i < quizzes.Count() && i < std::size_t(MAX_PHASES); ++i) {
        const JSON questions = quizzes[i]["questions"];
        int corrects = 0;
        for (std::size_t q = 0; q < questions.Count(); ++q) {
            corrects += questions[q]["num_corrects"].AsInt();
        }
        // One answer is counted per participant and question: 4 participants and 3 questions make
        // 12, so 8 right answers give 0.667, which the added 0.5 rounds to "67".
        const float answers = float(numP) * float(questions.Count());
        // A phase without questions gets an empty bar in place of a division by zero, and the
        // later phases keep their numbers.
        const float share = answers > 0 ? float(corrects) / answers : 0.f;
        // Percent without its sign, which 18 narrow columns have no room for.
        bars.push_back({share, std::to_string(static_cast<int>(share * 100.f + 0.5f)),
                        "F" + std::to_string(i + 1)});
    }
    FillChart(results, bars, "Acertos por fase (%)");
    // Without participants the phases are all hidden, as the question list is for a quiz.
    FillPhases(
        results, kResultsPhase, numP > 0,
        [this](const JSON& questions, engine::GameObject* l) { FillQuestionsList(questions, l); });
    Refresh(results);
    OpenChild("overviewScreen");
}

// The first step of both overview fills. It also returns to the Results tab, whichever tab was
// open before, and a null result tells the caller to stop.
engine::GameObject* Dashboard::FillOverviewCommon(const JSON& item, bool journeyKind) {
    ScreenUI* overview = Child("overviewScreen");
    if (!overview) {
        engine::Log::Error("Dashboard: no overviewScreen");
        return nullptr;
    }
    engine::GameObject* o = overview->GetGameObject();
    SetMode(RESULTS);
    if (engine::Text* name = TextAt(o, "thumb/name")) name->SetText(item["name"].Str());
    if (engine::GameObject* image = Find(o, "thumb/image")) {
        const std::string url = item["image"].Str();
        // A missing picture is passed as nullopt, not as an empty address, together with the
        // default thumb of the kind shown.
        GlobalPictures::SetImgUrl(image->GetComponent<engine::RawImage>(),
                                  url.empty() ? std::nullopt : std::optional<std::string>(url),
                                  journeyKind ? GameStaticData::defaultJourneyThumb()
                                              : GameStaticData::defaultQuizThumb());
    }
    engine::GameObject* empty = Find(o, "msgEmpty");
    Show(empty, state.participants.Count() == 0);
    if (auto* t = empty ? empty->GetComponent<engine::Text>() : nullptr) {
        t->SetText(journeyKind ? "Ainda não há participantes nesta jornada."
                               : "Ainda não há participantes nesta sala.");
    }
    FillParticipantsTab(o);
    return o;
}

void Dashboard::FillParticipantsTab(engine::GameObject* o) {
    // Participants, in the server's order, a page at a time.
    engine::GameObject* people = Find(o, "ScrollParticipants/ScrollContent");
    if (!people) return;
    // Old entries are deactivated as well as destroyed, so they are out of sight at once and do
    // not mix with the new ones.
    for (engine::GameObject* child : people->GetChildren()) {
        child->SetActive(false);
        engine::Object::Destroy(child);
    }
    // Later pages are added from a button, when the list may be gone. Get() then gives null, which
    // both AddFromTemplate and Refresh accept.
    engine::WeakRef<engine::GameObject> list(people);
    dashboard_pages::Fill(
        people, state.participants.Count(), moreTemplate_,
        [this, list](std::size_t i) { AddParticipant(list.Get(), i); },
        [list] { Refresh(list.Get()); });
    Refresh(people);
}

// Each child looked up here is optional except the template itself: a missing label is skipped,
// while a missing template leaves out the whole entry.
void Dashboard::AddParticipant(engine::GameObject* people, std::size_t i) {
    const JSON participant = state.participants[i];
    engine::GameObject* item = AddFromTemplate(participantTemplate_, people);
    if (!item) return;
    item->SetName("participant (" + std::to_string(i) + ")");
    if (engine::GameObject* thumb = Find(item, "thumb")) {
        GlobalPictures::SetThumb(thumb->GetTransform(), participant);
    }
    if (engine::Text* name = TextAt(item, "name")) name->SetText(participant["name"].Str());
    if (engine::Text* t = TextAt(item, "dados/dtStart/value")) {
        t->SetText(DashboardTime::Format(participant["dt_start"].AsLong()));
    }
    if (engine::Text* t = TextAt(item, "dados/dtEnd/value")) {
        t->SetText(DashboardTime::Format(participant["dt_end"].AsLong()));
    }
    if (engine::Text* t = TextAt(item, "dados/corrects/value")) {
        t->SetText(participant["number_hits"].Str());
    }
    engine::WeakRef<engine::GameObject> entry(item);
    // The handler goes through weak references to the entry and the screen, because a click is
    // handled long after this method has returned. It flips the state read from "dados" at that
    // moment.
    dashboard_parts::OnClick(item, "btOpen", [entry] {
        engine::GameObject* e = entry.Get();
        Dashboard* d = instance();
        if (e && d) d->SetParticipantItemOpen(e, !Find(e, "dados")->IsActiveSelf());
    });
    // Captures the record and not the index, so the button keeps opening the same participant even
    // after state.participants is replaced.
    dashboard_parts::OnClick(item, "dados/btDetails", [participant] {
        if (Dashboard* d = instance()) d->ShowParticipantScreen(participant);
    });
    // Folded without laying the list out again: the page's caller does that.
    FoldParticipant(item, false);
}

// The entries already exist in the scene and are found by name, not created. The caller must
// refresh content afterwards, since entries are filled and folded here without laying out the list
// around them.
void Dashboard::FillPhases(
    engine::GameObject* content, const char* prefix, bool shown,
    const std::function<void(const JSON& questions, engine::GameObject* list)>& fill) {
    const JSON quizzes = state.journey["quizzes"];
    // Converted to std::string to compare the characters; comparing two const char* would compare
    // addresses.
    const bool answers = std::string(prefix) == kAnswersPhase;
    // Goes through all 18 places, not just the quizzes, to hide what a longer journey left behind:
    // with 5 quizzes, 0 to 4 are shown and 5 to 17 hidden.
    for (int i = 0; i < MAX_PHASES; ++i) {
        engine::GameObject* item =
            Find(content, std::string(prefix) + " (" + std::to_string(i) + ")");
        if (!item) continue;
        const bool exists = shown && i < static_cast<int>(quizzes.Count());
        Show(item, exists);
        if (!exists) continue;
        if (engine::Text* title = TextAt(item, "btOpen/title")) {
            title->SetText("Fase " + std::to_string(i + 1));
        }
        // Filled while the phase is still folded; opening it later only shows and measures the
        // list. fill may be empty, as in the quiz overview.
        if (engine::GameObject* list = Find(item, "questionsList"); list && fill) {
            fill(quizzes[i]["questions"], list);
        }
        engine::WeakRef<engine::GameObject> self(item);
        dashboard_parts::OnClick(item, "btOpen", [self, answers] {
            engine::GameObject* it = self.Get();
            engine::GameObject* list = it ? Find(it, "questionsList") : nullptr;
            Dashboard* d = instance();
            if (!list || !d) return;
            // The list's own active flag is the record of whether the phase is open; no other copy
            // is kept.
            const bool open = !list->IsActiveSelf();
            if (answers) {
                d->SetQuizPItemOpen(it, open);
            } else {
                d->SetQuizItemOpen(it, open);
            }
        });
        SetPhaseOpen(item, false);
    }
}

// Sets only this entry's own height. A list 300 high makes it 90 + 16 + 300 = 406 when open;
// folded it is 90.
void Dashboard::SetPhaseOpen(engine::GameObject* item, bool open) {
    engine::GameObject* list = Find(item, "questionsList");
    Show(list, open);
    if (engine::GameObject* arrow = Find(item, "btOpen/arrow")) {
        arrow->GetTransform()->SetLocalEulerAngles({0, 0, open ? 0.f : 90.f});
    }
    float height = kPhaseHeader;
    if (open && list) {
        // Laid out before it is measured, or Height could return a size from before the list was
        // filled.
        LayOut(list);
        height += kPhaseGap + Height(list);
    }
    SetHeight(item, height);
}

// The click version of SetPhaseOpen: the entry's parent is laid out again so that the entries
// below move with the new height.
void Dashboard::SetQuizItemOpen(engine::GameObject* item, bool open) {
    SetPhaseOpen(item, open);
    Refresh(item->GetTransform()->GetParent()->GetGameObject());
}

void Dashboard::SetQuizPItemOpen(engine::GameObject* item, bool open) {
    // A phase folds alike on both screens.
    SetQuizItemOpen(item, open);
}

// Opening a child that throws std::out_of_range is logged, so a fill that ends here still returns
// normally.
void Dashboard::OpenChild(const char* name) {
    try {
        OpenScreen(name);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Dashboard: ") + e.what());
    }
}

// Reuses entries placed in the scene, like FillPhases. Both the quiz's single list and each
// phase's list are filled through here, and the caller refreshes the content around the list.
void Dashboard::FillQuestionsList(const JSON& questions, engine::GameObject* questionsList) {
    const std::string numP = std::to_string(state.participants.Count());
    const int count = static_cast<int>(std::min<std::size_t>(questions.Count(), MAX_QUESTIONS));
    // Runs over all six places so that unused ones are hidden: with 4 questions, entries 4 and 5
    // disappear.
    for (int i = 0; i < MAX_QUESTIONS; ++i) {
        engine::GameObject* item = Find(questionsList, "questionItem (" + std::to_string(i) + ")");
        if (!item) continue;
        Show(item, i < count);
        if (i >= count) continue;
        const JSON question = questions[i];
        if (engine::Text* title = TextAt(item, "title")) {
            title->SetText("Pergunta " + std::to_string(i + 1));
        }
        // The returned height already includes the margin of 15. A statement 50 high gives 65, and
        // the entry becomes 60 + 65 + 60 = 185.
        const float h = SetTextHeight(TextAt(item, "question"), question["question"].Str(), 15);
        if (engine::Text* num = TextAt(item, "question/num")) {
            num->SetText(question["num_corrects"].Str() + " / " + numP);
        }
        SetHeight(item, kQuestionTop + h + kQuestionBottom);
        // A separator between entries, so the last one shown has none.
        Show(Find(item, "under"), i != count - 1);
        // Keeps the question and its index from 0, though the title shows i + 1;
        // ShowQuestionScreen expects the index from 0.
        dashboard_parts::OnClick(item, "", [question, i] {
            if (Dashboard* d = instance()) d->ShowQuestionScreen(question, i);
        });
    }
    LayOut(questionsList);
}

// Used for clicks, where one entry changes and the list must follow at once. Filling a page uses
// FoldParticipant alone and lays out the list once at the end.
void Dashboard::SetParticipantItemOpen(engine::GameObject* item, bool open) {
    FoldParticipant(item, open);
    Refresh(item->GetTransform()->GetParent()->GetGameObject());
}

void Dashboard::FoldParticipant(engine::GameObject* item, bool open) {
    Show(Find(item, "dados"), open);
    if (engine::GameObject* arrow = Find(item, "btOpen/arrow")) {
        arrow->GetTransform()->SetLocalEulerAngles({0, 0, open ? 0.f : 90.f});
    }
    // Both heights are fixed, unlike a phase's, because an entry's details do not grow with the
    // data.
    SetHeight(item, open ? kOpenParticipant : kFoldedParticipant);
}

// ---- Back

void Dashboard::BtBack() {
    GlobalSound::Sound("click");
    ScreenUI* current = currentScreen.Get();
    try {
        // From the overview, or with no child open, back leaves for Home; from a question or a
        // participant it returns to the overview, which keeps its contents.
        if (!current || current == Child("overviewScreen")) {
            ScreenUI::OpenRootScreen("Home");
        } else {
            OpenScreen("overviewScreen");
        }
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Dashboard.BtBack: ") + e.what());
    }
}

// Takes the same path as the button on the screen, click sound included.
void Dashboard::BackMethod() {
    BtBack();
}

}  // namespace vorn
