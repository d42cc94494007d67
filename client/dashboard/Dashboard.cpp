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
#include "client/dashboard/DashboardParts.h"
#include "client/dashboard/DashboardTime.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/StackerUI.h"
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

struct DashboardState {
    engine::WeakRef<Dashboard> instance;
    std::string quizId;
    JSON quiz = JSON::Null();
    JSON participants = JSON::List();
};
DashboardState state;

using dashboard_parts::Find;
using dashboard_parts::Show;
using dashboard_parts::TextAt;

constexpr engine::Color kTabOn = {0x17 / 255.f, 0x1F / 255.f, 0x32 / 255.f, 1.f};
constexpr engine::Color kTabOff = {0x17 / 255.f, 0x1F / 255.f, 0x32 / 255.f, 0x77 / 255.f};
constexpr float kQuestionTop = 60.f;     // the title above a question's statement
constexpr float kQuestionBottom = 60.f;  // the count below it

void SetTab(engine::GameObject* overview, const char* path, bool selected) {
    if (engine::Text* label = TextAt(overview, std::string(path) + "/label")) {
        label->SetColor(selected ? kTabOn : kTabOff);
    }
    if (engine::GameObject* under = Find(overview, std::string(path) + "/under")) {
        under->GetTransform()->SetLocalScale({selected ? 1.f : 0.f, selected ? 1.f : 0.f, 1.f});
    }
}

void SetHeight(engine::GameObject* object, float height) {
    engine::RectTransform* rect = object->GetTransform();
    rect->SetSizeDelta({rect->GetSizeDelta().x, height});
}

}  // namespace

Dashboard::~Dashboard() = default;

Dashboard* Dashboard::instance() {
    return state.instance.Get();
}
const std::string& Dashboard::quizId() {
    return state.quizId;
}
const JSON& Dashboard::quiz() {
    return state.quiz;
}
const JSON& Dashboard::participants() {
    return state.participants;
}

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
    checkCorrect_ = fields.GetSprite("checkCorrect");
    checkWrong_ = fields.GetSprite("checkWrong");
}

void Dashboard::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
}

ScreenUI* Dashboard::Child(const char* name) const {
    const auto it = screens.find(name);
    return it == screens.end() ? nullptr : it->second.Get();
}

engine::GameObject* Dashboard::AddFromTemplate(
    const std::shared_ptr<const engine::SceneTemplate>& t, engine::GameObject* parent) const {
    if (!t || !parent) {
        engine::Log::Error("Dashboard: no template for " + (parent ? parent->GetName() : "?"));
        return nullptr;
    }
    return engine::SceneLoader::Instantiate(t, parent);
}

void Dashboard::Refresh(engine::GameObject* content) {
    if (!content) return;
    if (auto* stack = content->GetComponent<StackerUI>()) stack->UpdateUI(false);
    engine::GameObject* view = content->GetTransform()->GetParent()
                                   ? content->GetTransform()->GetParent()->GetGameObject()
                                   : nullptr;
    if (auto* scroll = view ? view->GetComponent<ScrollUI>() : nullptr) scroll->UpdateUI(false);
}

float Dashboard::SetTextHeight(engine::Text* text, const std::string& str, float margin) {
    if (!text) return margin;
    text->SetText(str);
    engine::RectTransform* rect = text->GetGameObject()->GetTransform();
    const float height =
        engine::TextMeasure::PreferredHeight(str, text->GetSettings(), rect->GetRect().width) +
        margin;
    rect->SetSizeDelta({rect->GetSizeDelta().x, height});
    return height;
}

// ---- Opening

void Dashboard::OpenDasboardQuiz(const std::string& id) {
    if (Server::CheckOffline()) return;
    state.quizId = id;
    Global::LoadScreen(true);
    Server::Call(
        Fn::getQuizDashboard, JSON::Rec({{"quiz_id", id}}),
        [](JSON response) {
            Global::LoadScreen(false);
            if (!response["quiz"].AsBool()) {
                Msg::Alert("", kNoDashboardQuiz);
                return;
            }
            state.quiz = response["quiz"];
            state.participants =
                response["participants"].IsList() ? response["participants"] : JSON::List();
            Dashboard* screen = instance();
            if (!screen) {
                engine::Log::Error("Dashboard.OpenDasboardQuiz: no screen");
                return;
            }
            screen->FillOverviewScreenQuiz();
            try {
                ScreenUI::OpenRootScreen("Dashboard");
            } catch (const std::out_of_range& e) {
                engine::Log::Error(std::string("Dashboard.OpenDasboardQuiz: ") + e.what());
            }
        },
        [](JSON error) {
            Global::LoadScreen(false);
            Msg::Error(error);
        });
}

// ---- Overview

void Dashboard::SetMode(const std::string& m) {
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
    ScreenUI* overview = Child("overviewScreen");
    if (!overview) {
        engine::Log::Error("Dashboard: no overviewScreen");
        return;
    }
    engine::GameObject* o = overview->GetGameObject();
    SetMode(RESULTS);
    if (engine::Text* name = TextAt(o, "thumb/name")) name->SetText(state.quiz["name"].Str());
    if (engine::GameObject* image = Find(o, "thumb/image")) {
        const std::string url = state.quiz["image"].Str();
        GlobalPictures::SetImgUrl(image->GetComponent<engine::RawImage>(),
                                  url.empty() ? std::nullopt : std::optional<std::string>(url),
                                  GameStaticData::defaultQuizThumb());
    }
    const std::size_t numP = state.participants.Count();
    Show(Find(o, "msgEmpty"), numP == 0);

    // Results: the chart and the question list, only with participants.
    engine::GameObject* results = Find(o, "ScrollResults/ScrollContent");
    const JSON questions = state.quiz["questions"];
    engine::GameObject* chart = Find(results, "chart");
    Show(chart, numP > 0);
    Show(Find(results, "chartTitle"), numP > 0);
    if (auto* c = chart ? chart->GetComponent<DashboardChart>() : nullptr) {
        std::vector<int> corrects;
        for (std::size_t i = 0; i < questions.Count() && i < std::size_t(MAX_QUESTIONS); ++i) {
            corrects.push_back(questions[i]["num_corrects"].AsInt());
        }
        c->SetValues(numP > 0 ? corrects : std::vector<int>{}, static_cast<int>(numP));
    }
    engine::GameObject* list = Find(results, "questionsList");
    Show(list, numP > 0);
    if (numP > 0 && list) FillQuestionsList(questions, list);
    Refresh(results);

    // Participants, in the server's order.
    engine::GameObject* people = Find(o, "ScrollParticipants/ScrollContent");
    if (people) {
        for (engine::GameObject* child : people->GetChildren()) {
            child->SetActive(false);
            engine::Object::Destroy(child);
        }
        for (std::size_t i = 0; i < numP; ++i) {
            const JSON participant = state.participants[i];
            engine::GameObject* item = AddFromTemplate(participantTemplate_, people);
            if (!item) break;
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
            dashboard_parts::OnClick(item, "btOpen", [entry] {
                engine::GameObject* e = entry.Get();
                Dashboard* d = instance();
                if (e && d) d->SetParticipantItemOpen(e, !Find(e, "dados")->IsActiveSelf());
            });
            dashboard_parts::OnClick(item, "dados/btDetails", [participant] {
                if (Dashboard* d = instance()) d->ShowParticipantScreen(participant);
            });
            SetParticipantItemOpen(item, false);
        }
        Refresh(people);
    }
    try {
        OpenScreen("overviewScreen");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Dashboard: ") + e.what());
    }
}

void Dashboard::FillQuestionsList(const JSON& questions, engine::GameObject* questionsList) {
    const std::string numP = std::to_string(state.participants.Count());
    const int count = static_cast<int>(std::min<std::size_t>(questions.Count(), MAX_QUESTIONS));
    for (int i = 0; i < MAX_QUESTIONS; ++i) {
        engine::GameObject* item = Find(questionsList, "questionItem (" + std::to_string(i) + ")");
        if (!item) continue;
        Show(item, i < count);
        if (i >= count) continue;
        const JSON question = questions[i];
        if (engine::Text* title = TextAt(item, "title")) {
            title->SetText("Pergunta " + std::to_string(i + 1));
        }
        const float h = SetTextHeight(TextAt(item, "question"), question["question"].Str(), 15);
        if (engine::Text* num = TextAt(item, "question/num")) {
            num->SetText(question["num_corrects"].Str() + " / " + numP);
        }
        SetHeight(item, kQuestionTop + h + kQuestionBottom);
        Show(Find(item, "under"), i != count - 1);
        dashboard_parts::OnClick(item, "", [question, i] {
            if (Dashboard* d = instance()) d->ShowQuestionScreen(question, i);
        });
    }
    if (auto* stack = questionsList->GetComponent<StackerUI>()) stack->UpdateUI(false);
}

void Dashboard::SetParticipantItemOpen(engine::GameObject* item, bool open) {
    Show(Find(item, "dados"), open);
    if (engine::GameObject* arrow = Find(item, "btOpen/arrow")) {
        arrow->GetTransform()->SetLocalEulerAngles({0, 0, open ? 0.f : 90.f});
    }
    SetHeight(item, open ? kOpenParticipant : kFoldedParticipant);
    Refresh(item->GetTransform()->GetParent()->GetGameObject());
}

// ---- Back

void Dashboard::BtBack() {
    GlobalSound::Sound("click");
    ScreenUI* current = currentScreen.Get();
    try {
        if (!current || current == Child("overviewScreen")) {
            ScreenUI::OpenRootScreen("Home");
        } else {
            OpenScreen("overviewScreen");
        }
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Dashboard.BtBack: ") + e.what());
    }
}

void Dashboard::BackMethod() {
    BtBack();
}

}  // namespace vorn
