// The author's dashboard of a journey through its real scene against the
// in-process server: players go through the phases of Ana's journey, she
// opens its dashboard, and every figure, grouped by phase, agrees with a
// count of the answers made here. The screens are also drawn offscreen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/dashboard/DashboardChart.h"
#include "client/ui/ScrollUI.h"
#include "tests/client/dashboard/DashboardFixture.h"

namespace vorn::test {
namespace {

// Must equal three times the number of themes in CreateJourney's default argument: "geo" and "his"
// give 2 * 3 = 6. The test with six blocks uses the literal 18 instead.
constexpr int kPhases = 6;  // two blocks of three
// Can't go above 3, because RightOption uses the question number as the index of one of the three
// options.
constexpr int kQuestions = 3;

// Question q of every phase has its right answer at option q.
int RightOption(int q) {
    return q;
}

// How many of each phase's questions a player gets right, phase by phase
// from the first (the first `hits` questions). A phase opens after a hit in
// the one before, the second block at 7 stars in the first.
struct Player {
    const char* email;
    const char* name;
    std::vector<int> hits;
};
// The length of `hits` is the number of phases a player plays, and PlayAll walks exactly that
// many. Bia's first three counts add up to 3 + 3 + 1 = 7, just what the second block asks for, so
// lowering one of them can shut her out of phase 4. Caio stops after two phases, which gives the
// figures a participant with unplayed phases in both blocks.
const std::vector<Player> kPlayers = {
    {"bia@example.com", "Bia", {3, 3, 1, 2}},
    {"caio@example.com", "Caio", {1, 2}},
    {"duda@example.com", "Duda", {3, 3, 3, 1, 1, 1}},
};

// A miss takes the option after the right one, wrapping round at 3, so it can never be the right
// one by accident. With 1 hit, question 2 gives (2 + 1) % 3 = 0. Being a pure function, it serves
// both to send the answers and to work out the expected counts.
int Chosen(int hits, int q) {
    return q < hits ? RightOption(q) : (RightOption(q) + 1) % 3;
}

// Each test calls CreateJourney first, then PlayAll if it wants participants, then opens the
// dashboard. The expected figures are computed from kPlayers by the static helpers and never read
// back from the server.
class JourneyDashboardScreenTest : public DashboardFixture {
  protected:
    // Ana's journey of `themes.size()` blocks.
    void CreateJourney(const std::string& themes = R"(["geo", "his"])") {
        // The journey belongs to whoever holds the token at this moment, and only its author may
        // open the dashboard. The token stays Ana's when the helper returns.
        Server::SetToken(ana);
        const JSON blocks = JSON::Parse(themes);
        JSON quizzes = JSON::List();
        // Three quizzes are made per theme, so two themes give phases 1 to 6 and six themes give 1
        // to 18. The number goes into each question's text, which lets a test tell which phase a
        // question on screen came from.
        for (std::size_t k = 0; k < blocks.Count() * 3; ++k) {
            JSON questions = JSON::List();
            for (int q = 0; q < kQuestions; ++q) {
                questions.Add(JSON::Rec(
                    {{"question", "Fase " + std::to_string(k + 1) + ", pergunta " +
                                      std::to_string(q + 1) + "?"},
                     {"correct_option", RightOption(q)},
                     {"options", JSON::Parse(R"(["primeira", "segunda", "terceira"])")}}));
            }
            quizzes.Add(JSON::Rec({{"questions", questions}}));
        }
        const JSON journey = JSON::Rec({{"name", "Volta ao mundo"},
                                        {"image", JSON::Null()},
                                        {"map_info", JSON::Rec({{"blocksThemes", blocks}})},
                                        {"quizzes", quizzes}});
        Outcome saved = CallAndWait("setJourney", journey);
        // ASSERT_EQ works only in functions returning void, so the results are handed on through
        // `journeyId` and `pin`.
        ASSERT_EQ(saved.calls, 1) << saved.error.ToString();
        journeyId = saved.value["id"].Str();
        pin = saved.value["pin"].Str();
    }

    // Plays the journey as each player in turn, entering it by pin before asking for its map.
    // Phases are played in order because a later one opens only through the results of those
    // before it. CreateJourney must have run, since both ids come from there.
    void PlayAll() {
        for (const Player& p : kPlayers) {
            Server::SetToken(Account(p.email, p.name));
            ASSERT_EQ(CallAndWait("enterJourney", JSON::Rec({{"pin", pin}})).calls, 1);
            Outcome map = CallAndWait("playJourney", JSON::Rec({{"pin", pin}}));
            ASSERT_EQ(map.calls, 1) << map.error.ToString();
            for (std::size_t k = 0; k < p.hits.size(); ++k) {
                // The map lists the quizzes in journey order, so index k here is the same phase k
                // as in `hits` and in the screen paths.
                const JSON quizId = map.value["quizzes"][k]["id"];
                Outcome start = CallAndWait(
                    "playJourneyQuiz", JSON::Rec({{"quizId", quizId}, {"journeyId", journeyId}}));
                ASSERT_EQ(start.calls, 1) << start.error.ToString();
                for (int q = 0; q < kQuestions; ++q) {
                    // An answer within a journey carries a null pin and is placed by the quiz and
                    // journey ids; an answer to a standalone quiz carries that quiz's pin instead.
                    Outcome r =
                        CallAndWait("answerQuestion", JSON::Rec({{"pin", JSON::Null()},
                                                                 {"answer", Chosen(p.hits[k], q)},
                                                                 {"quizIdforJourney", quizId},
                                                                 {"journeyId", journeyId}}));
                    ASSERT_EQ(r.calls, 1) << r.error.ToString();
                    AdvanceServerClock(1000);
                }
            }
        }
        // The last player's token is still set here. Without going back to Ana, opening the
        // dashboard would be refused as in the test of another user's journey.
        Server::SetToken(ana);
    }

    void Open() {
        OpenWith([&] { Dashboard::OpenDasboardJourney(journeyId); });
    }

    // How many players got question q of phase k right.
    static int Corrects(int k, int q) {
        // The length check comes first and short-circuits, so a player who never reached phase k
        // counts as 0 and `hits` is not read past its end. For phase index 3, question 0, Bia and
        // Duda are right and Caio did not play, which gives 2.
        int n = 0;
        for (const Player& p : kPlayers) {
            n += k < static_cast<int>(p.hits.size()) && Chosen(p.hits[k], q) == RightOption(q);
        }
        return n;
    }
    // Counts the players who reached phase k, not the participants of the journey: 3 for index 0,
    // but 2 for index 3.
    static int Answered(int k) {
        int n = 0;
        for (const Player& p : kPlayers) n += k < static_cast<int>(p.hits.size());
        return n;
    }
    // The path must name an existing object, as the result of Find is dereferenced at once. The
    // same holds for Turn.
    static float Height(const std::string& path) {
        return engine::ScreenDriver::Find(path)->GetTransform()->GetSizeDelta().y;
    }
    // Rotation about z in degrees; the arrow of a folded phase stands at 90 and that of an open
    // one at 0.
    static float Turn(const std::string& path) {
        return engine::ScreenDriver::Find(path)->GetTransform()->GetLocalEulerAngles().z;
    }

    // Both are filled by CreateJourney and are empty until then.
    std::string journeyId;
    std::string pin;
};

// k counts from 0 while the titles count from 1, so Phase(3) is the entry titled "Fase 4". The
// path is relative to the overview screen and needs P(kOverview, ...) around it.
std::string Phase(int k) {
    return "ScrollResults/ScrollContent/quizItem (" + std::to_string(k) + ")";
}
// The same phase on the participant screen, where the entries have another name and another scroll
// list.
std::string PhaseP(int k) {
    return "Scroll/ScrollContent/quizPItem (" + std::to_string(k) + ")";
}

TEST_F(JourneyDashboardScreenTest, FiguresAreGroupedByPhaseOnEveryScreen) {
    CreateJourney();
    PlayAll();
    Open();
    // The number of participants, including those who never reached a given phase. It is the
    // denominator of the shares and of the "right / participants" texts.
    const std::size_t n = kPlayers.size();
    EXPECT_EQ(Dashboard::kind(), Dashboard::Kind::Journey);
    EXPECT_EQ(Dashboard::quizId(), "");
    EXPECT_EQ(Text(P(kOverview, "thumb/name")), "Volta ao mundo");
    EXPECT_FALSE(Shown(P(kOverview, "msgEmpty")));
    EXPECT_FALSE(Shown(P(kOverview, "ScrollResults/ScrollContent/questionsList")))
        << "a journey's questions are in its phases";

    // One entry per phase, folded.
    for (int k = 0; k < Dashboard::MAX_PHASES; ++k) {
        // The loop runs to MAX_PHASES rather than kPhases so that the spare entries beyond the
        // journey's six are checked to be hidden.
        EXPECT_EQ(Shown(P(kOverview, Phase(k))), k < kPhases) << "phase " << k;
    }
    for (int k = 0; k < kPhases; ++k) {
        EXPECT_EQ(Text(P(kOverview, Phase(k) + "/btOpen/title")), "Fase " + std::to_string(k + 1));
        EXPECT_FALSE(Shown(P(kOverview, Phase(k) + "/questionsList")));
        EXPECT_FLOAT_EQ(Turn(P(kOverview, Phase(k) + "/btOpen/arrow")), 90.f);
        EXPECT_FLOAT_EQ(Height(P(kOverview, Phase(k))), Dashboard::kPhaseHeader);
    }

    // The chart: each phase's share of right answers among all of its answers.
    auto* chart = engine::ScreenDriver::Find(P(kOverview, "ScrollResults/ScrollContent/chart"))
                      ->GetComponent<DashboardChart>();
    ASSERT_EQ(chart->bars().size(), static_cast<std::size_t>(kPhases));
    EXPECT_EQ(Text(P(kOverview, "ScrollResults/ScrollContent/chartTitle")), "Acertos por fase (%)");
    for (int k = 0; k < kPhases; ++k) {
        int right = 0;
        for (int q = 0; q < kQuestions; ++q) right += Corrects(k, q);
        // Unplayed questions count as not right. Phase 1 has 3 + 2 + 2 = 7 right of 9, shown
        // rounded as "78"; phase 4 has 3 of 9, shown as "33", though Caio never got there.
        const float share = float(right) / float(n * kQuestions);
        EXPECT_NEAR(chart->bars()[k].share, share, 1e-5) << "phase " << k;
        EXPECT_EQ(chart->bars()[k].count, std::to_string(static_cast<int>(share * 100.f + 0.5f)));
        EXPECT_EQ(chart->bars()[k].label, "F" + std::to_string(k + 1));
    }

    // Unfolding a phase shows its questions with "right / participants".
    Tap(P(kOverview, Phase(3) + "/btOpen"));
    ASSERT_TRUE(Shown(P(kOverview, Phase(3) + "/questionsList")));
    EXPECT_FLOAT_EQ(Turn(P(kOverview, Phase(3) + "/btOpen/arrow")), 0.f);
    EXPECT_FLOAT_EQ(Height(P(kOverview, Phase(3))),
                    Dashboard::kPhaseHeader + Dashboard::kPhaseGap +
                        Height(P(kOverview, Phase(3) + "/questionsList")));
    for (int q = 0; q < kQuestions; ++q) {
        const std::string item =
            Phase(3) + "/questionsList/questionItem (" + std::to_string(q) + ")/";
        EXPECT_EQ(Text(P(kOverview, item + "question")),
                  "Fase 4, pergunta " + std::to_string(q + 1) + "?");
        // With the players above, the three texts are "2 / 3", "1 / 3" and "0 / 3"; the second
        // number stays 3 although only two people played this phase.
        EXPECT_EQ(Text(P(kOverview, item + "question/num")),
                  std::to_string(Corrects(3, q)) + " / " + std::to_string(n));
    }
    // The phases below moved down to make room.
    const auto open = engine::ScreenDriver::GetWorldRect(P(kOverview, Phase(3)));
    const auto next = engine::ScreenDriver::GetWorldRect(P(kOverview, Phase(4)));
    ASSERT_TRUE(open && next);
    // World y grows upwards and a rect's y is its lower edge, so the top of the next entry may not
    // be above the bottom of the open one. The 0.5 allows for rounding in the layout.
    EXPECT_LE(next->y + next->height, open->y + 0.5f) << "phase 5 is below phase 4's questions";
    Draw("dashboard_journey_results");

    // The third question of the first phase, scrolled up into view: who
    // chose which option.
    Tap(P(kOverview, Phase(0) + "/btOpen"));
    ASSERT_TRUE(driver->DragBy(P(kOverview, "ScrollResults"), {0, 300}));
    // Clears the scroll speed left by the drag so that the list stays put for the drawing and the
    // tap that follow.
    engine::ScreenDriver::Find(P(kOverview, "ScrollResults"))
        ->GetComponent<ScrollUI>()
        ->scrollSpeed = 0.f;
    Draw("dashboard_journey_phase");
    TapAndWait(P(kOverview, Phase(0) + "/questionsList/questionItem (2)"), "questionScreen");
    EXPECT_EQ(Text(P(kQuestion, "topo/title")), "Pergunta 3");
    EXPECT_EQ(Text(P(kQuestion, "topo/total")), "Total: " + std::to_string(Answered(0)));
    for (int option = 0; option < 3; ++option) {
        int chose = 0;
        // Bia and Duda hit the third question and chose option 2, Caio missed it and chose option
        // 0, so the counts are 1, 0 and 2.
        for (const Player& p : kPlayers) chose += Chosen(p.hits[0], 2) == option;
        EXPECT_EQ(Text(P(kQuestion, "Scroll/ScrollContent/optionCont (" + std::to_string(option) +
                                        ")/btOption/num")),
                  std::to_string(chose))
            << "option " << option;
    }
    Dashboard::instance()->BtBack();
    ASSERT_TRUE(ChildOpen("overviewScreen"));
    // Phase 4 was unfolded before the question was opened. Entries start folded, so a rebuild on
    // the way back would have closed it.
    EXPECT_TRUE(Shown(P(kOverview, Phase(3) + "/questionsList"))) << "the overview was not rebuilt";

    // Participants: hits summed over the phases they played.
    Tap(P(kOverview, "menu/btParticipants"));
    // Participants are expected in the order of kPlayers, with totals of 9, 3 and 11.
    for (std::size_t i = 0; i < n; ++i) {
        int hits = 0;
        for (int h : kPlayers[i].hits) hits += h;
        const std::string entry =
            "ScrollParticipants/ScrollContent/participant (" + std::to_string(i) + ")/";
        EXPECT_EQ(Text(P(kOverview, entry + "name")), kPlayers[i].name);
        EXPECT_EQ(Text(P(kOverview, entry + "dados/corrects/value")), std::to_string(hits));
    }

    // Bia's answers, phase by phase; she never reached the last two.
    const std::string bia = "ScrollParticipants/ScrollContent/participant (0)/";
    Tap(P(kOverview, bia + "btOpen"));
    TapAndWait(P(kOverview, bia + "dados/btDetails"), "participantScreen");
    EXPECT_EQ(Text(P(kParticipant, "topo/name")), "Bia");
    EXPECT_FALSE(Shown(P(kParticipant, "Scroll/ScrollContent/questionsList")));
    for (int k = 0; k < Dashboard::MAX_PHASES; ++k) {
        EXPECT_EQ(Shown(P(kParticipant, PhaseP(k))), k < kPhases) << "phase " << k;
    }
    for (int k = 0; k < kPhases; ++k) {
        EXPECT_EQ(Text(P(kParticipant, PhaseP(k) + "/btOpen/title")),
                  "Fase " + std::to_string(k + 1));
        EXPECT_FALSE(Shown(P(kParticipant, PhaseP(k) + "/questionsList"))) << "starts folded";
        for (int q = 0; q < kQuestions; ++q) {
            const std::string item =
                PhaseP(k) + "/questionsList/questionPItem (" + std::to_string(q) + ")/";
            const bool played = k < static_cast<int>(kPlayers[0].hits.size());
            for (int o = 0; o < 3; ++o) {
                // `played` guards the index into `hits`, as Bia has only four counts. In phase
                // index 2 she has one hit, so for question 1 she chose option 2: that one is
                // opaque and the other two are at 0.3. In the last two phases nothing is chosen
                // and the options are all dim.
                const bool chosen = played && Chosen(kPlayers[0].hits[k], q) == o;
                EXPECT_FLOAT_EQ(
                    Alpha(P(kParticipant, item + "subList/optionItem (" + std::to_string(o) + ")")),
                    chosen ? 1.f : 0.3f)
                    << "phase " << k << " question " << q << " option " << o;
            }
        }
    }

    // Unfolding a phase, then a question in it, grows the phase with it.
    Tap(P(kParticipant, PhaseP(2) + "/btOpen"));
    ASSERT_TRUE(Shown(P(kParticipant, PhaseP(2) + "/questionsList")));
    // Measured with the phase already unfolded, so the growth checked below comes from the
    // question alone.
    const float before = Height(P(kParticipant, PhaseP(2)));
    Tap(P(kParticipant, PhaseP(2) + "/questionsList/questionPItem (0)/btOpen"));
    const float after = Height(P(kParticipant, PhaseP(2)));
    EXPECT_GT(after, before);
    EXPECT_FLOAT_EQ(after, Dashboard::kPhaseHeader + Dashboard::kPhaseGap +
                               Height(P(kParticipant, PhaseP(2) + "/questionsList")));
    Draw("dashboard_journey_participant");
}

TEST_F(JourneyDashboardScreenTest, AJourneyWithNoParticipantsHidesItsPhases) {
    // PlayAll is left out, so nobody has entered the journey, and Ana's token is still set from
    // creating it.
    CreateJourney();
    Open();
    EXPECT_TRUE(Shown(P(kOverview, "msgEmpty")));
    EXPECT_EQ(Text(P(kOverview, "msgEmpty")), "Ainda não há participantes nesta jornada.");
    for (int k = 0; k < Dashboard::MAX_PHASES; ++k) {
        EXPECT_FALSE(Shown(P(kOverview, Phase(k)))) << "phase " << k;
    }
    EXPECT_FALSE(Shown(P(kOverview, "ScrollResults/ScrollContent/questionsList")));
    EXPECT_FALSE(Shown(P(kOverview, "ScrollResults/ScrollContent/chart")));
    Draw("dashboard_journey_empty");
}

TEST_F(JourneyDashboardScreenTest, AJourneyOfSixBlocksShowsEighteenPhasesAndTheirChart) {
    CreateJourney(R"(["geo", "his", "bio", "exa", "lit", "qui"])");
    // One player with a perfect first phase is enough: its bar must read 3 of 3, or "100", and the
    // untouched last phase "0".
    Server::SetToken(Account("bia@example.com", "Bia"));
    ASSERT_EQ(CallAndWait("enterJourney", JSON::Rec({{"pin", pin}})).calls, 1);
    Outcome map = CallAndWait("playJourney", JSON::Rec({{"pin", pin}}));
    ASSERT_EQ(map.calls, 1) << map.error.ToString();
    const JSON quizId = map.value["quizzes"][0]["id"];
    ASSERT_EQ(
        CallAndWait("playJourneyQuiz", JSON::Rec({{"quizId", quizId}, {"journeyId", journeyId}}))
            .calls,
        1);
    for (int q = 0; q < kQuestions; ++q) {
        ASSERT_EQ(CallAndWait("answerQuestion", JSON::Rec({{"pin", JSON::Null()},
                                                           {"answer", RightOption(q)},
                                                           {"quizIdforJourney", quizId},
                                                           {"journeyId", journeyId}}))
                      .calls,
                  1);
    }
    Server::SetToken(ana);
    Open();
    // Eighteen phases fill the entries right up to MAX_PHASES, so here none may be hidden.
    for (int k = 0; k < Dashboard::MAX_PHASES; ++k) {
        EXPECT_TRUE(Shown(P(kOverview, Phase(k)))) << "phase " << k;
    }
    EXPECT_EQ(Text(P(kOverview, Phase(17) + "/btOpen/title")), "Fase 18");
    auto* chart = engine::ScreenDriver::Find(P(kOverview, "ScrollResults/ScrollContent/chart"))
                      ->GetComponent<DashboardChart>();
    ASSERT_EQ(chart->bars().size(), 18u);
    EXPECT_EQ(chart->bars()[0].count, "100");
    EXPECT_EQ(chart->bars()[17].count, "0");
    // The narrow columns' labels stay inside the chart.
    const auto area =
        engine::ScreenDriver::GetWorldRect(P(kOverview, "ScrollResults/ScrollContent/chart"));
    const auto last = engine::ScreenDriver::GetWorldRect(
        P(kOverview, "ScrollResults/ScrollContent/chart/label (17)"));
    ASSERT_TRUE(area && last);
    // Compares right edges in world units. The last label is the one that would stick out if the
    // columns were laid out too wide.
    EXPECT_LE(last->x + last->width, area->x + area->width + 0.5f);
    Draw("dashboard_journey_full");
}

TEST_F(JourneyDashboardScreenTest, AQuizOpenedAfterAJourneyShowsOnlyTheQuizsQuestions) {
    CreateJourney();
    PlayAll();
    // The journey is opened first on purpose to the check: its phases are on screen when the quiz
    // is opened, and must be gone afterwards.
    Open();
    // Ana's quiz, played by Bia.
    Outcome saved = CallAndWait("setQuiz", JSON::Parse(R"({"name": "Sala", "image": null,
        "questions": [{"question": "Só esta?", "correct_option": 1, "options": ["a", "b", "c"]}]})"));
    ASSERT_EQ(saved.calls, 1) << saved.error.ToString();
    const std::string quizPin = saved.value["pin"].Str();
    // Enzo took no part in the journey, so finding him as the first participant shows that the
    // list now comes from the quiz.
    Server::SetToken(Account("enzo@example.com", "Enzo"));
    ASSERT_EQ(CallAndWait("playQuiz", JSON::Rec({{"pin", quizPin}})).calls, 1);
    ASSERT_EQ(CallAndWait("answerQuestion", JSON::Rec({{"pin", quizPin}, {"answer", 1}})).calls, 1);
    Server::SetToken(ana);

    OpenWith([&] { Dashboard::OpenDasboardQuiz(saved.value["id"].Str()); });
    EXPECT_EQ(Dashboard::kind(), Dashboard::Kind::Quiz);
    EXPECT_EQ(Dashboard::journeyId(), "");
    for (int k = 0; k < Dashboard::MAX_PHASES; ++k) EXPECT_FALSE(Shown(P(kOverview, Phase(k))));
    EXPECT_TRUE(Shown(P(kOverview, "ScrollResults/ScrollContent/questionsList")));

    Tap(P(kOverview, "menu/btParticipants"));
    const std::string enzo = "ScrollParticipants/ScrollContent/participant (0)/";
    EXPECT_EQ(Text(P(kOverview, enzo + "name")), "Enzo");
    Tap(P(kOverview, enzo + "btOpen"));
    TapAndWait(P(kOverview, enzo + "dados/btDetails"), "participantScreen");
    for (int k = 0; k < Dashboard::MAX_PHASES; ++k) EXPECT_FALSE(Shown(P(kParticipant, PhaseP(k))));
    const std::string list = "Scroll/ScrollContent/questionsList/";
    EXPECT_TRUE(Shown(P(kParticipant, list + "questionPItem (0)")));
    // The quiz has a single question, so the second entry must be hidden.
    EXPECT_FALSE(Shown(P(kParticipant, list + "questionPItem (1)")));
    EXPECT_FLOAT_EQ(Alpha(P(kParticipant, list + "questionPItem (0)/subList/optionItem (1)")), 1.f);
}

TEST_F(JourneyDashboardScreenTest, AnotherUsersJourneyIsRefusedAndTheDashboardStaysClosed) {
    CreateJourney();
    Server::SetToken(Account("bia@example.com", "Bia"));
    // Called directly rather than through Open, because here a message is awaited and not an
    // opened dashboard.
    Dashboard::OpenDasboardJourney(journeyId);
    ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
    EXPECT_EQ(Msg::GetText(), "Apenas o autor pode ver o dashboard desta jornada.");
    EXPECT_FALSE(Dashboard::instance()->isOpen);
    // The load screen must be closed too, or it would still cover the scene after the refusal.
    EXPECT_FALSE(Global::isLoadScreenOpen());
}

TEST_F(JourneyDashboardScreenTest, AJourneyThatIsGoneSaysSoAndTheDashboardStaysClosed) {
    CreateJourney();
    // Ana is still the caller and the id is not the one just created, so the message is about the
    // missing journey and not about who may see it.
    Dashboard::OpenDasboardJourney("999999");
    ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
    EXPECT_EQ(Msg::GetText(), "Jornada não encontrada");
    EXPECT_FALSE(Dashboard::instance()->isOpen);
}

}  // namespace
}  // namespace vorn::test
