/*
 * Starting a journey quiz notes its index and former stars in the shared JourneyMapState; the
 * return measures the result against those two values. The return then runs as a chain of timed
 * callbacks: the shield's clip, the flight of the stars won, an unlock clip if a block opened, and
 * the redraw in EndReturnJourney. The flights count up from the figures of the last drawing, so
 * the redraw has to come after them. The screen lock taken at the start of the return is released
 * half a second after that redraw. Callbacks hold weak references and test them again, because the
 * screen may close between two steps.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "client/core/Global.h"
#include "client/journey/JourneyMap.h"
#include "client/journey/JourneyMapState.h"
#include "client/quiz/QuizAnswer.h"
#include "client/quiz/QuizParts.h"
#include "client/ui/AnimExtensions.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Playing a quiz of the map and the way back: the shield's clips, the stars
// won flying to the lock marker and the counter, and the redraw.
namespace vorn {

namespace {
constexpr const char* kWho = "JourneyMap";

JourneyMapState& S() {
    return JourneyMapState::Get();
}

// Splits the map-wide index into block and place within the block: k = 7 gives 7 / 3 = 2 and 7 % 3
// = 1, so "Block (2)/QuizMap_1". A null map or a negative index gives null.
engine::GameObject* PlayedButton(const JourneyMap* map, int k) {
    if (!map || k < 0) return nullptr;
    return QuizParts::Find<engine::GameObject>(
        map->GetGameObject(),
        "Scroll/ScrollContent/Block (" + std::to_string(k / JourneyMap::NUM_QUIZZES_PER_BLOCK) +
            ")/QuizMap_" + std::to_string(k % JourneyMap::NUM_QUIZZES_PER_BLOCK),
        kWho);
}

// EndReturnJourney asks this before and after the redraw and takes a change from false to true as
// the quiz having just opened. A missing icon counts as not drawn.
bool IconDrawn(engine::GameObject* button) {
    auto* image = QuizParts::Find<engine::Image>(button, "quizIco", kWho);
    return image && image->IsEnabled();
}
}  // namespace

JourneyMapState& JourneyMapState::Get() {
    // Built at the first call and shared by all callers from then on, so its values outlive any
    // one map screen.
    static JourneyMapState state;
    return state;
}

void JourneyMap::PlayerQuiz(int iq, engine::GameObject* itemQuiz, int numStars) {
    // Both values must be stored before the quiz starts: ReturnToJourneyScreen finds the button by
    // the index and subtracts the old stars from the new ones.
    S().indexQuizPlayed = iq;
    S().oldStarsQuizPlayed = numStars;
    Global::Sound("click2");
    Global::LockScreen(true);
    // The ids are copied out as text because the callback runs later, when the clip has ended.
    const std::string quizId = S().journey["quizzes"][iq]["id"].Str();
    const std::string journeyId = S().journey["id"].Str();
    CoreExtension::Anim(itemQuiz, "Shield_StartQuiz", [quizId, journeyId](bool) {
        QuizAnswer::PlayJourneyQuiz(quizId, journeyId);
    });
}

void JourneyMap::ReturnToJourneyScreen(const JSON& resp) {
    JourneyMapState& state = S();
    // A reply without a list of quizzes leaves the stored record as it was, and the return goes on
    // with that.
    if (!resp.IsNullRef() && !resp.IsNull() && resp["quizzes"].IsList()) {
        state.journey.Set("quizzes", resp["quizzes"]);
    }
    Global::LockScreen(true);
    JourneyMap* map = nullptr;
    try {
        map = dynamic_cast<JourneyMap*>(ScreenUI::OpenRootScreen(SCREEN));
    } catch (const std::out_of_range& e) {
        // The error is logged and map stays null, so the branch below ends the return.
        engine::Log::Error(std::string("JourneyMap: ") + e.what());
    }
    if (!map) {
        // No later step would run without a map, so the lock has to be released here.
        Global::LockScreen(false);
        return;
    }
    map->ResetAnims();
    const int k = state.indexQuizPlayed;
    // Catches both the initial -1 and an index beyond the quizzes of the last drawing.
    if (k < 0 || k >= static_cast<int>(state.map.playable.size())) {
        // No quiz of this map was started: only the redraw.
        map->UpdateMap();
        Global::LockScreen(false);
        return;
    }
    const JSON quiz = state.journey["quizzes"][k];
    // With 1 star before and 3 now, 2 are flown; a lower result gives 0 instead of a negative
    // count.
    const int numStarsAdd = std::max(0, NumStarsFromQuiz(quiz) - state.oldStarsQuizPlayed);
    engine::GameObject* button = PlayedButton(map, k);
    if (button) map->SetScrollPos(map->ContentY(button) + 100.f);
    engine::WeakRef<engine::GameObject> buttonRef(button);
    engine::WeakRef<JourneyMap> self(map);
    // Counted from here, the shield's clip starts at 0.5 s and its sound at 0.75 s. Without new
    // stars the return ends at 1 s; with them the first star starts at 1.5 s.
    Global::Wait(0.5f, [self, buttonRef, numStarsAdd] {
        if (!self) return;
        CoreExtension::Anim(buttonRef.Get(), "Shield_Complete");
        Global::Wait(0.25f, [] { Global::Sound("pong"); });
        if (numStarsAdd == 0) {
            Global::Wait(0.5f, [self] {
                if (self) self->EndReturnJourney(false);
            });
            return;
        }
        Global::Wait(1.f, [self, buttonRef, numStarsAdd] {
            if (!self) return;
            // EndReturnJourney redraws the map, so after an unlock it waits for the marker's clip
            // to finish.
            self->ShowStartsAnim(numStarsAdd, buttonRef.Get(), [self](bool blockUnlocked) {
                JourneyMap* shown = self.Get();
                if (!shown) return;
                if (!blockUnlocked) {
                    shown->EndReturnJourney(false);
                    return;
                }
                Global::Sound("clique_Bau");
                auto* boxLock = S().boxLock.Get();
                CoreExtension::Anim(boxLock, "BoxLockUnlock", [self](bool) {
                    if (self) self->EndReturnJourney(true);
                });
            });
        });
    });
}

// Flies up to three stars, started one second apart, and calls cb once, when the last one has been
// counted. With numStarsAdd at 0 no star would fly and cb would not be called, so the caller
// handles that case itself.
void JourneyMap::ShowStartsAnim(int numStarsAdd, engine::GameObject* itemQuiz,
                                std::function<void(bool)> cb) {
    JourneyMapState& state = S();
    const int k = state.indexQuizPlayed;
    const int blockNum = k / NUM_QUIZZES_PER_BLOCK;
    // The block's stars at the last drawing, thus without the ones won now. A block beyond that
    // drawing counts as 0.
    const int before = blockNum < static_cast<int>(state.numStarsBlocks.size())
                           ? state.numStarsBlocks[static_cast<std::size_t>(blockNum)]
                           : 0;
    int total = 0;
    if (auto* text = QuizParts::Find<engine::Text>(GetGameObject(), "boxStars/Text", kWho)) {
        // Read once before any flight: from "12", two stars write 13 and then 14. Text that is no
        // number reads as 0.
        total = std::atoi(text->GetText().c_str());
    }
    // The record already holds the new result, so the old count is worked back from it: 3 stars
    // now with 2 added gives 1, and the shield shows 2 and then 3.
    const int oldStars = NumStarsFromQuiz(state.journey["quizzes"][k]) - numStarsAdd;
    // Shared by the callbacks of all the stars, which outlive this call; the one that brings left
    // to 0 reports the result.
    struct Run {
        int left;
        bool blockUnlocked = false;
        std::function<void(bool)> cb;
    };
    auto run = std::make_shared<Run>(Run{std::min(numStarsAdd, 3), false, std::move(cb)});
    engine::WeakRef<JourneyMap> self(this);
    engine::WeakRef<engine::GameObject> buttonRef(itemQuiz);
    for (int i = 0; i < run->left; ++i) {
        auto* star = QuizParts::Find<engine::RectTransform>(GetGameObject(),
                                                            "star" + std::to_string(i), kWho);
        // Hidden until its own flight sets a scale again.
        if (star) star->SetLocalScale({0.f, 0.f, 0.f});
        engine::WeakRef<engine::GameObject> starRef(star ? star->GetGameObject() : nullptr);
        Global::Wait(static_cast<float>(i), [=] {
            JourneyMap* map = self.Get();
            if (!map) return;
            CoreExtension::Anim(buttonRef.Get(), "Shield_PopStar");
            Global::Wait(0.45f, [=] {
                JourneyMap* m = self.Get();
                if (!m || !buttonRef) return;
                auto* icon = QuizParts::Find<engine::Image>(buttonRef.Get(), "quizIco", kWho);
                const std::size_t shown = static_cast<std::size_t>(oldStars + i + 1);
                if (icon && shown < m->shieldStars_.size()) icon->SetSprite(m->shieldStars_[shown]);
                Global::Sound("plim", 0.3f);
                engine::Vector3 start = icon ? icon->GetTransform()->GetPosition()
                                             : buttonRef->GetTransform()->GetPosition();
                start.y += 50.f;
                // Stars bend to alternate sides: the first and third towards negative x, the
                // second towards positive x.
                const float side = 0.25f * (i % 2 == 0 ? -1.f : 1.f);
                engine::GameObject* root = m->GetGameObject();
                auto* counter = QuizParts::Find<engine::RectTransform>(root, "boxStars/star", kWho);
                const engine::Vector3 counterPos =
                    counter ? counter->GetPosition() : engine::Vector3{};
                auto atCounter = [=] {
                    JourneyMap* mm = self.Get();
                    if (!mm) return;
                    auto* boxStars =
                        QuizParts::Find<engine::GameObject>(mm->GetGameObject(), "boxStars", kWho);
                    CoreExtension::Anim(boxStars, "BoxStarsPop", {}, 0.1f);
                    Global::Wait(0.05f, [=] {
                        if (JourneyMap* m3 = self.Get()) {
                            QuizParts::SetText(m3->GetGameObject(), "boxStars/Text",
                                               std::to_string(total + i + 1), kWho);
                        }
                        // The counter is updated before the count goes down, so the last star's
                        // figure is shown when cb runs.
                        Global::Wait(0.05f, [run] {
                            if (--run->left == 0 && run->cb) run->cb(run->blockUnlocked);
                        });
                    });
                };
                // The choice rests on the stars before the return, so it is the same for all stars
                // of one run. With 6 before and 2 won, both pass by the lock marker, and the first
                // of them brings the block to 7.
                if (before < NUM_STARS_TO_UNLOCK_BLOCK) {
                    auto* lockStar =
                        QuizParts::Find<engine::RectTransform>(S().boxLock.Get(), "star", kWho);
                    const engine::Vector3 lockPos = lockStar ? lockStar->GetPosition() : counterPos;
                    m->StarsAnimTravel(starRef.Get(), start, lockPos, side, 1.f, [=] {
                        JourneyMap* mm = self.Get();
                        if (!mm) return;
                        auto* boxLock = S().boxLock.Get();
                        CoreExtension::Anim(boxLock, "BoxLockPop", {}, 0.1f);
                        Global::Wait(0.05f, [=] {
                            const int now = before + i + 1;
                            QuizParts::SetText(S().boxLock.Get(), "numStars",
                                               std::to_string(now) + "/" +
                                                   std::to_string(NUM_STARS_TO_UNLOCK_BLOCK),
                                               kWho);
                            // Set before this star leaves for the counter, where left is counted
                            // down, so the final callback sees it.
                            if (now >= NUM_STARS_TO_UNLOCK_BLOCK) run->blockUnlocked = true;
                            if (JourneyMap* m3 = self.Get()) {
                                m3->StarsAnimTravel(starRef.Get(), lockPos, counterPos, side, 0.7f,
                                                    atCounter);
                            }
                        });
                    });
                } else {
                    m->StarsAnimTravel(starRef.Get(), start, counterPos, side, 1.5f, atCounter);
                }
            });
        });
    }
}

// Moves the star along a straight line with a sideways bulge added to x. The bulge follows sin(pi
// * p), which is 0 at both ends, so start and target are met whatever the side: over a length of
// 400 with 0.25 it reaches 100 halfway.
void JourneyMap::StarsAnimTravel(engine::GameObject* star, engine::Vector3 posStart,
                                 engine::Vector3 posTarget, float sidePathPercent, float time,
                                 std::function<void()> cb) {
    const engine::Vector3 diff{posTarget.x - posStart.x, posTarget.y - posStart.y,
                               posTarget.z - posStart.z};
    const float length = std::sqrt(diff.x * diff.x + diff.y * diff.y);
    const float side = length * sidePathPercent;
    engine::WeakRef<engine::GameObject> starRef(star);
    Global::DoWhile(
        [=](float p) {
            engine::GameObject* s = starRef.Get();
            if (!s) return;
            engine::RectTransform* t = s->GetTransform();
            const float arc = std::sin(p * std::numbers::pi_v<float>);
            // Grows from 0.5 at the start to 1.5 halfway and settles at 1 on arrival.
            const float scale = 0.5f * arc + std::min(2.f * p + 0.5f, 1.f);
            t->SetLocalRotation(engine::Quaternion::Euler(0.f, 0.f, -720.f * p));
            t->SetLocalScale({scale, scale, 1.f});
            t->SetPosition({posStart.x + diff.x * p + side * arc, posStart.y + diff.y * p,
                            posStart.z + diff.z * p});
        },
        time,
        [starRef, cb] {
            Global::Sound("plim2", 0.7f);
            // Hidden before cb runs; at the lock marker, cb later starts a second flight that
            // makes the star visible again. A star that no longer exists does not stop cb, so the
            // count of landings still completes.
            if (engine::GameObject* s = starRef.Get()) s->GetTransform()->SetLocalScale({0, 0, 0});
            if (cb) cb();
        });
}

void JourneyMap::EndReturnJourney(bool blockUnlocked) {
    JourneyMapState& state = S();
    // The next quiz may lie in the following block. After the last quiz of the drawing there is
    // none, and nextButton stays null.
    const int next = state.indexQuizPlayed + 1;
    engine::GameObject* nextButton =
        next < static_cast<int>(state.map.playable.size()) ? PlayedButton(this, next) : nullptr;
    // Has to be read before UpdateMap, which may change the icon; the test after it then tells a
    // newly opened quiz from one that was open already.
    const bool wasClosed = nextButton && !IconDrawn(nextButton);
    UpdateMap();
    if (blockUnlocked) {
        CoreExtension::Anim(S().boxLock.Get(), "BoxLockShow", {}, 0.1f);
    }
    if (wasClosed && IconDrawn(nextButton)) {
        engine::WeakRef<engine::GameObject> ref(nextButton);
        // The loop clip is chained to the end of the first clip, through a weak reference as the
        // button may be gone by then.
        CoreExtension::Anim(nextButton, "Shield_Complete",
                            [ref](bool) { CoreExtension::Anim(ref.Get(), "Shield_NewQuizLoop"); });
        Global::Wait(0.15f, [] { Global::Sound("pong"); });
    }
    Global::Wait(0.5f, [] { Global::LockScreen(false); });
}

// Called on return before any clip starts, so that stars and shields left midway by an earlier run
// begin from a known pose.
void JourneyMap::ResetAnims() {
    engine::GameObject* root = GetGameObject();
    for (int i = 0; i < 3; ++i) {
        if (auto* star =
                QuizParts::Find<engine::RectTransform>(root, "star" + std::to_string(i), kWho)) {
            star->SetLocalScale({0.f, 0.f, 0.f});
        }
    }
    // Goes through indices 0 to 17, the full six blocks, however many the journey shows.
    for (int b = 0; b < MAX_BlOCKS; ++b) {
        for (int i = 0; i < NUM_QUIZZES_PER_BLOCK; ++i) {
            CoreExtension::SampleAnim(PlayedButton(this, b * NUM_QUIZZES_PER_BLOCK + i),
                                      "Shield_NewQuizLoop", 0.f, true);
        }
    }
    CoreExtension::SampleAnim(S().boxLock.Get(), "BoxLockShow", 10.f, true);
}

}  // namespace vorn
