/*
 * Tests the static table that maps a component type and property name to its accessors: the
 * built-in entries, replacement, the revision number and the round trip through setter and getter.
 * The fixture empties the table before and after each case, so a case registers what it looks up.
 * A lookup gives a pointer into the table, or null for an unknown pair, and the revision tells
 * holders of such results when to look again.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimatedProperty.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/engine/EngineTestBase.h"

namespace {

using engine::AnimatedProperties;
using engine::AnimatedProperty;
using engine::AnimValue;

class AnimatedPropertyTest : public vorn::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnimatedProperties::Reset();
    }
    void TearDown() override {
        AnimatedProperties::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(AnimatedPropertyTest, BuiltInsCoverTheTransformTheActiveFlagAndTheUi) {
    // Null here proves that the finds below come from RegisterBuiltIns() and not from entries left
    // by an earlier case.
    EXPECT_EQ(AnimatedProperties::Find("GameObject", "active"), nullptr);
    AnimatedProperties::RegisterBuiltIns();
    struct Case {
        const char* type;
        const char* property;
        int components;
    };
    // A whole property has one component per axis, while a suffix such as ".y" picks a single axis
    // and so has one. A rotation takes four.
    const Case cases[] = {
        {"GameObject", "active", 1},
        {"RectTransform", "anchoredPosition", 2},
        {"RectTransform", "anchoredPosition.y", 1},
        {"Transform", "localPosition", 3},
        {"RectTransform", "localScale.z", 1},
        {"RectTransform", "localEulerAngles.z", 1},
        {"Transform", "localRotation", 4},
        {"RectTransform", "sizeDelta", 2},
        {"CanvasGroup", "alpha", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.property);
        const AnimatedProperty* p = AnimatedProperties::Find(c.type, c.property);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->components, c.components);
    }
    EXPECT_TRUE(AnimatedProperties::Find("GameObject", "active")->IsDiscrete());
    EXPECT_EQ(AnimatedProperties::Find("Transform", "localRotation")->kind,
              engine::AnimValueKind::Rotation);
    // A scale has three axes, so a fourth suffix is unknown and must give null rather than some
    // other axis.
    EXPECT_EQ(AnimatedProperties::Find("RectTransform", "localScale.w"), nullptr);
}

TEST_F(AnimatedPropertyTest, ReplacingKeepsTheAddressAndNewOnesMoveTheRevision) {
    AnimatedProperty first;
    first.components = 1;
    AnimatedProperties::Register("Probe", "value", first);
    const AnimatedProperty* found = AnimatedProperties::Find("Probe", "value");
    auto revision = AnimatedProperties::GetRevision();

    AnimatedProperty second;
    second.components = 3;
    AnimatedProperties::Register("Probe", "value", second);
    EXPECT_EQ(AnimatedProperties::Find("Probe", "value"), found);
    // `found` was taken before the replacement and now reads 3 instead of 1: the entry is
    // overwritten in place, so pointers already held see the new content.
    EXPECT_EQ(found->components, 3);
    // Since held pointers stay good, a replacement need not move the revision. A new name does,
    // because a lookup that gave null before can now succeed.
    EXPECT_EQ(AnimatedProperties::GetRevision(), revision);

    AnimatedProperties::Register("Probe", "other", first);
    EXPECT_NE(AnimatedProperties::GetRevision(), revision);
    revision = AnimatedProperties::GetRevision();
    AnimatedProperties::Reset();
    EXPECT_NE(AnimatedProperties::GetRevision(), revision);
    EXPECT_EQ(AnimatedProperties::Find("Probe", "value"), nullptr);
}

TEST_F(AnimatedPropertyTest, ActiveFlagAndTransformPropertiesReadBackWhatTheyWrite) {
    AnimatedProperties::RegisterBuiltIns();
    auto* o = engine::World::CreateScene("Main")->CreateObject("O");
    // Writes through the setter and returns what the getter reads, so each comparison covers both.
    // Slots not given are zero, and the lookup is not checked, so the pair must be registered.
    auto write = [&](const char* type, const char* property, std::array<float, 4> v) {
        AnimValue value;
        value.v = v;
        AnimatedProperties::Find(type, property)->set(*o, value);
        return AnimatedProperties::Find(type, property)->get(*o).v;
    };
    EXPECT_EQ(write("GameObject", "active", {0.f}), (std::array<float, 4>{0.f}));
    EXPECT_FALSE(o->IsActiveSelf());
    // The number itself is not kept, just on or off: 0.7 switches the object on and reads back as
    // 1.
    EXPECT_EQ(write("GameObject", "active", {0.7f}), (std::array<float, 4>{1.f}));
    EXPECT_EQ(write("RectTransform", "sizeDelta", {3.f, 4.f}), (std::array<float, 4>{3.f, 4.f}));
    EXPECT_EQ(write("RectTransform", "anchoredPosition3D", {1.f, 2.f, 3.f}),
              (std::array<float, 4>{1.f, 2.f, 3.f}));
    EXPECT_EQ(write("RectTransform", "pivot.x", {0.f}), (std::array<float, 4>{0.f}));
    // Writing "pivot.x" changes one axis and keeps the other, so y is still 0.5.
    EXPECT_EQ(o->GetTransform()->GetPivot(), engine::Vector2(0.f, 0.5f));
}

}  // namespace
