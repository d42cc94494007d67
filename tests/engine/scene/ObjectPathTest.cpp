// The object-path grammar shared by the scene look-up (ObjectPath::Find) and
// the app's path queries.

#include "engine/scene/ObjectPath.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/engine/EngineTestBase.h"

namespace {

using engine::GameObject;
using engine::ObjectPath;
using engine::ObjectPathSegment;
using Parts = std::vector<std::string_view>;

// Split gives one part more than there are slashes, so "" comes back as one empty part and "/" as
// two. Keeping the empty parts lets a caller tell "a//b" from "a/b".
TEST(ObjectPathTest, SplitKeepsEverySegmentEmptyOnesIncluded) {
    struct Case {
        std::string_view path;
        // Views into the path rather than copies. Both sides of the comparison point at string
        // literals here, which outlive the test.
        Parts parts;
    };
    const Case cases[] = {
        {"Canvas/Home/btPlay", {"Canvas", "Home", "btPlay"}},
        {"Canvas", {"Canvas"}},
        {"", {""}},
        {"/", {"", ""}},
        {"a//b", {"a", "", "b"}},
        {"a/", {"a", ""}},
        {"/a", {"", "a"}},
        {"./..", {".", ".."}},
        {"items/.Transform/#hot", {"items", ".Transform", "#hot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(ObjectPath::Split(c.path), c.parts);
    }
}

// Parse drops the marker and keeps the rest as it stands. A lone "." is filled in as "Transform",
// while ".." is a type named "." and not a step up to the parent.
TEST(ObjectPathTest, ASegmentsFirstCharacterGivesItsKind) {
    using Kind = ObjectPathSegment::Kind;
    struct Case {
        std::string_view segment;
        Kind kind;
        std::string_view text;
    };
    const Case cases[] = {
        {"btPlay", Kind::Name, "btPlay"},
        {"", Kind::Name, ""},
        {"#hot", Kind::Tag, "hot"},
        {"#", Kind::Tag, ""},
        {".Image", Kind::Type, "Image"},
        {".", Kind::Type, "Transform"},
        {"..", Kind::Type, "."},
        // Only the first character counts.
        {"bt#1", Kind::Name, "bt#1"},
        {"bt.Image", Kind::Name, "bt.Image"},
        {"#.Image", Kind::Tag, ".Image"},
        {".#hot", Kind::Type, "#hot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.segment));
        const ObjectPathSegment parsed = ObjectPathSegment::Parse(c.segment);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.text, c.text);
    }
}

// A tree in which "Canvas/Home/btPlay" fits two objects. The hidden one is made first, so a search
// that took the first match would return the wrong button.
class ObjectPathSceneTest : public vorn::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene* scene = engine::World::CreateScene("Main");
        canvas = scene->CreateObject("Canvas");
        // Two "Home" panels: the first is hidden, the second shows.
        hiddenHome = canvas->CreateChild("Home");
        hiddenPlay = hiddenHome->CreateChild("btPlay");
        // Only the panel is switched off. hiddenPlay keeps its own active flag, so a look-up has
        // to judge the whole chain and not just the last object.
        hiddenHome->SetActive(false);
        home = canvas->CreateChild("Home");
        play = home->CreateChild("btPlay");
        play->SetTag("hot");
    }

    GameObject* canvas = nullptr;
    GameObject* hiddenHome = nullptr;
    GameObject* hiddenPlay = nullptr;
    GameObject* home = nullptr;
    GameObject* play = nullptr;
};

// Names are compared with case, and an empty name or tag matches nothing. ".Transform" and
// ".RectTransform" both hold for the one transform every object here has, and "." holds because
// Parse turns it into "Transform".
TEST_F(ObjectPathSceneTest, SegmentsMatchByNameTagOrComponentType) {
    struct Case {
        std::string_view segment;
        bool matchesPlay;
    };
    const Case cases[] = {
        {"btPlay", true},         {"btplay", false}, {"", false},          {"#hot", true},
        {"#cold", false},         {"#", false},      {".Transform", true}, {".", true},
        {".RectTransform", true}, {".Image", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.segment));
        EXPECT_EQ(ObjectPathSegment::Parse(c.segment).Matches(*play), c.matchesPlay);
    }
}

// Find compares raw segments with object names, so "#hot" looks for a child with that literal name
// and misses play, though play carries the tag.
TEST_F(ObjectPathSceneTest, FindReadsNamesOnlyAndPrefersTheActiveChain) {
    struct Case {
        std::string_view path;
        GameObject* expected;
    };
    const Case cases[] = {
        {"Canvas", canvas},
        {"Canvas/Home", home},
        {"Canvas/Home/btPlay", play},
        // Tags and types are not read here: they are names.
        {"Canvas/Home/#hot", nullptr},
        {"Canvas/./btPlay", nullptr},
        // An empty segment anywhere names nothing.
        {"", nullptr},
        {"Canvas/", nullptr},
        {"/Canvas", nullptr},
        {"Canvas//Home", nullptr},
        {"Canvas/Nothing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(ObjectPath::Find(c.path), c.expected);
    }
    // With no active chain, the first inactive one.
    home->SetActive(false);
    // Both Home panels are off now, so neither button is active in the hierarchy and the order of
    // creation decides: hiddenPlay came first.
    EXPECT_EQ(ObjectPath::Find("Canvas/Home/btPlay"), hiddenPlay);
}

}  // namespace
