/*
 * Checks toggles on their own and as members of a group that keeps one of them on. SetUp makes
 * three toggles below the group's object but does not join them, so the group cases call SetGroup
 * first. Every callback adds the toggle's name with + or - to log, which shows who was told and in
 * what order. Handlers run in the middle of a switch, and the last case has them destroy members
 * at that point.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

using engine::Toggle;
using engine::ToggleGroup;

class ToggleTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene* scene = engine::World::CreateScene("ui");
        root = scene->CreateObject("Genders");
        group = root->AddComponent<ToggleGroup>();
        for (const char* name : {"F", "M", "X"}) {
            engine::GameObject* object = root->CreateChild(name);
            Toggle* toggle = object->AddComponent<Toggle>();
            auto* check = object->CreateChild("Check")->AddComponent<engine::Image>();
            toggle->SetGraphic(check);
            // The name is captured by value; it points at a string literal, so it stays valid
            // after the loop.
            toggle->onValueChanged = [this, name](bool on) {
                log.push_back(std::string(name) + (on ? "+" : "-"));
            };
            toggles.push_back(toggle);
            checks.push_back(check);
        }
    }

    engine::GameObject* root = nullptr;
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<engine::Image*> checks;
    std::vector<std::string> log;
};

TEST_F(ToggleTest, AloneItFlipsAndNotifiesAndShowsItsGraphic) {
    Toggle* t = toggles[0];
    EXPECT_FALSE(checks[0]->IsEnabled());
    t->SetIsOn(true);
    t->SetIsOn(true);
    EXPECT_TRUE(checks[0]->IsEnabled());
    t->Click();
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t->IsOn());
    // Turning it on twice reports once, the click reports the way back, and the silent call adds
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"F+", "F-"}));
    t->SetInteractable(false);
    t->Click();
    EXPECT_TRUE(t->IsOn());
}

TEST_F(ToggleTest, InAGroupTurningOneOnTurnsTheOthersOff) {
    for (Toggle* t : toggles) t->SetGroup(group);
    toggles[0]->SetIsOn(true);
    toggles[1]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_FALSE(checks[0]->IsEnabled());
    EXPECT_EQ(group->GetActiveToggles(), std::vector<Toggle*>{toggles[1]});
    // The toggle going off is told before the one coming on.
    EXPECT_EQ(log, (std::vector<std::string>{"F+", "F-", "M+"}));

    // The last one on stays on unless the group allows none.
    toggles[1]->SetIsOn(false);
    // Neither code nor a click can turn the last one off at this point, and the click must not
    // leave it flipped.
    toggles[1]->Click();
    EXPECT_TRUE(toggles[1]->IsOn());
    group->SetAllowSwitchOff(true);
    toggles[1]->Click();
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, WithoutNotifyInAGroupIsSilentForEveryone) {
    for (Toggle* t : toggles) t->SetGroup(group);
    toggles[0]->SetIsOnWithoutNotify(true);
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_TRUE(log.empty());
    // Turns the last one off although the group does not allow switching off; false keeps the
    // callbacks silent.
    group->SetAllTogglesOff(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_TRUE(log.empty());
}

TEST_F(ToggleTest, InactiveTogglesLeaveTheGroupAndRejoinOnEnable) {
    for (Toggle* t : toggles) t->SetGroup(group);
    toggles[0]->SetIsOn(true);
    toggles[0]->GetGameObject()->SetActive(false);
    EXPECT_EQ(group->GetToggles().size(), 2u);
    // Only the two remaining members take part, so for now F and M are both on.
    toggles[1]->SetIsOn(true);
    EXPECT_TRUE(toggles[0]->IsOn());  // not a member while inactive
    // Coming back on, it turns the others off.
    toggles[0]->GetGameObject()->SetActive(true);
    EXPECT_EQ(group->GetToggles().size(), 3u);
    // The toggle that rejoins wins over the one that was on in the meantime.
    EXPECT_EQ(group->GetActiveToggles(), std::vector<Toggle*>{toggles[0]});
}

TEST_F(ToggleTest, HandlersMayDestroyMembersEvenTheOneComingOn) {
    for (Toggle* t : toggles) t->SetGroup(group);
    toggles[0]->SetIsOn(true);
    // Called when F goes off in favour of M, so X is destroyed while the group is still switching.
    // The group must not go on with a member list read before the handler ran. Afterwards
    // toggles[2] dangles, so this handler must not run a second time.
    toggles[0]->onValueChanged = [this](bool) {
        engine::Object::DestroyImmediate(toggles[2]->GetGameObject());
    };
    toggles[1]->SetIsOn(true);
    EXPECT_EQ(group->GetToggles().size(), 2u);
    EXPECT_TRUE(toggles[1]->IsOn());

    // Or the very toggle coming on.
    toggles[1]->onValueChanged = [this](bool) {
        engine::Object::DestroyImmediate(toggles[0]->GetGameObject());
    };
    // Turning F on first turns M off, and M's handler then destroys F. The call has to end without
    // touching its own destroyed toggle, which leaves M as the sole member and switched off.
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(group->GetToggles(), std::vector<Toggle*>{toggles[1]});
    EXPECT_FALSE(toggles[1]->IsOn());
}

}  // namespace
}  // namespace vorn::test
