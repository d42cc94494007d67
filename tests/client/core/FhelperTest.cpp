// Path queries over a fixture tree: the path syntax, scene-wide look-ups and
// their cache, component queries with their errors, the property accessors,
// playing clips, and the CoreExtension and Global entry points.

#include "client/core/Fhelper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "client/core/GlobalQueries.h"
#include "client/ui/QueryExtensions.h"
#include "client/ui/TreeExtensions.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/client/ui/ScreenTreeFixture.h"

namespace vorn::test {
namespace {

using Paths = std::vector<std::string>;

// The scene is loaded again for each test, so a test is free to destroy, add and change objects.
class FhelperTest : public UiSceneTest {
  protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        scene = engine::SceneLoader::Load("Query");
        top = At(scene, "Query");
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
        // top without checking it.
        ASSERT_NE(top, nullptr);
    }

    // Makes matches comparable and printable. A match destroyed since the query keeps its place in
    // the list as "(gone)".
    static Paths PathsOf(const Fhelper& found) {
        Paths paths;
        for (const auto& obj : found.objs) {
            paths.push_back(obj ? CoreExtension::FullPath(obj->GetTransform()) : "(gone)");
        }
        return paths;
    }
    // The message of what `call` throws as std::runtime_error.
    template <class F>
    static std::string Thrown(F&& call) {
        // Only std::runtime_error is caught; an exception of another type leaves the helper and
        // fails the test.
        try {
            call();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        // A text that no expected prefix fits, so a missing exception fails the comparison and can
        // be read in the output.
        return "(nothing thrown)";
    }

    engine::Scene* scene = nullptr;
    engine::GameObject* top = nullptr;
};

// Each path runs from the object and from its transform and must find the same. The start object
// is not part of the path, which begins with one of its children.
TEST_F(FhelperTest, PathSyntaxFromAStartObject) {
    struct Case {
        const char* path;
        Paths expected;
    };
    // A segment is a child's name, "#" with a tag, "." with a component type, or "." alone for any
    // child. So "./row/." goes from any child, here list, to its rows and on to their children.
    // Two objects with the same full path are listed twice, and case counts: "items/A" finds
    // nothing.
    const Case cases[] = {
        {"items/a", {"Query/items/a"}},
        // Each segment looks one level down only.
        {"items/b/a", {"Query/items/b/a"}},
        {"list/row/label", {"Query/list/row/label", "Query/list/row/label"}},
        {"list/row", {"Query/list/row", "Query/list/row"}},
        {"items/#item", {"Query/items/a", "Query/items/c"}},
        {"items/#special/a", {"Query/items/b/a"}},
        {"items/.Transform", {"Query/items/a", "Query/items/b", "Query/items/c"}},
        {"items/.", {"Query/items/a", "Query/items/b", "Query/items/c"}},
        // Inactive children match like the others.
        {"bottomDots/.Image", {"Query/bottomDots/d0", "Query/bottomDots/d2"}},
        {"form/.InputField", {"Query/form/name"}},
        {"form/.Graphic", {"Query/form/title"}},
        {"./a", {"Query/items/a"}},
        {"././a", {"Query/items/b/a"}},
        {"./row/.", {"Query/list/row/label", "Query/list/row/label"}},
        // Empty segments name children with an empty name: there are none.
        {"items//a", {}},
        {"", {}},
        {"items/", {}},
        {"nope", {}},
        {"items/A", {}},
        {"items/.Nope", {}},
        {"items/#", {}},
        {"items/a/a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // From a start object, a path without matches gives an empty result and no exception.
        EXPECT_EQ(PathsOf(Fhelper::f(c.path, top)), c.expected);
        // A component starts at its object.
        EXPECT_EQ(PathsOf(Fhelper::f(c.path, top->GetTransform())), c.expected);
    }
}

// Both rows have the same full path, so only their texts can show the order in which they were
// found.
TEST_F(FhelperTest, MatchesKeepTreeOrder) {
    const Paths texts = [&] {
        Paths out;
        for (auto* t : Fhelper::cs<engine::Text>("list/row/label", top))
            out.push_back(t->GetText());
        return out;
    }();
    EXPECT_EQ(texts, (Paths{"r1", "r2"}));
}

// Without a start, the first segment is looked up in the scene and the rest goes down from there:
// "Query/items/#item" finds Query, then items, then its tagged children.
TEST_F(FhelperTest, SceneWideQueriesStartAtAnActiveSceneObject) {
    EXPECT_EQ(PathsOf(Fhelper::f("Query")), (Paths{"Query"}));
    EXPECT_EQ(PathsOf(Fhelper::f("Query/items/#item")), (Paths{"Query/items/a", "Query/items/c"}));
    // The first object exists, so a path that breaks off further down is an empty result, not an
    // error.
    EXPECT_EQ(PathsOf(Fhelper::f("Query/nope")), Paths{});
    // A null start is scene-wide too.
    EXPECT_EQ(PathsOf(Fhelper::f("Query/items/a", nullptr)), (Paths{"Query/items/a"}));
    // A typed null goes to the constructor that takes a start object, which must treat it as f
    // does.
    const engine::GameObject* none = nullptr;
    EXPECT_EQ(PathsOf(Fhelper("Query/items/a", none)), (Paths{"Query/items/a"}));
    // The first segment is found anywhere in the scene, depth first.
    EXPECT_EQ(PathsOf(Fhelper::f("items/c")), (Paths{"Query/items/c"}));
}

TEST_F(FhelperTest, AMissingOrInactiveFirstObjectFailsWithTheFindError) {
    // The empty path fails too: its only segment is an empty name, which finds no object. From a
    // start object the same path merely gives no matches.
    for (const char* path : {"Missing", "Missing/x", "Sleeping/x", ""}) {
        SCOPED_TRACE(path);
        const std::string message = Thrown([&] { Fhelper::f(path, true); });
        // rfind with position 0 can match only at the very start, so this tests a prefix and
        // leaves the rest of the message open.
        EXPECT_EQ(message.rfind("F: Fail to find ( " + std::string(path) + " ) \n ", 0), 0u)
            << message;
    }
    // These queries asked for the cache, but one that throws may leave nothing in it.
    EXPECT_TRUE(Fhelper::cache().empty());
}

// The second argument switches the cache on. Entries are keyed by the text of the path.
TEST_F(FhelperTest, TheCacheKeepsNonEmptyResultsWhileTheyAreValid) {
    Fhelper first = Fhelper::f("Query/items/#item", true);
    ASSERT_EQ(Fhelper::cache().count("Query/items/#item"), 1u);
    // Not asked for the cache: neither read nor written.
    Fhelper::f("Query/list/row", false);
    EXPECT_EQ(Fhelper::cache().count("Query/list/row"), 0u);
    // An empty result is not stored, so that a later query searches again and can find objects
    // added since.
    Fhelper::f("Query/nope", true);
    EXPECT_EQ(Fhelper::cache().count("Query/nope"), 0u);

    // A snapshot: a new match only shows once the cached entry is stale.
    top->FindChild("items")->CreateChild("z")->SetTag("item");
    EXPECT_EQ(PathsOf(Fhelper::f("Query/items/#item", true)), PathsOf(first));
    // With the cache off the tree is searched again: a, c and the new z make 3, while the cached
    // entry still holds two.
    EXPECT_EQ(Fhelper::f("Query/items/#item", false).Count(), 3u);

    // One destroyed match makes the whole entry invalid. The next cached query therefore searches
    // again and replaces it, and only then does z appear.
    engine::Object::DestroyImmediate(At(scene, "Query/items/a"));
    EXPECT_FALSE(Fhelper::cache().at("Query/items/#item").IsValid());
    EXPECT_EQ(PathsOf(Fhelper::f("Query/items/#item", true)),
              (Paths{"Query/items/c", "Query/items/z"}));
    EXPECT_TRUE(Fhelper::cache().at("Query/items/#item").IsValid());

    Fhelper::ClearCache();
    EXPECT_TRUE(Fhelper::cache().empty());
}

TEST_F(FhelperTest, AStaleEntryStaysWhenTheNewRunFindsNothing) {
    ASSERT_EQ(Fhelper::f("Query/items/a", true).Count(), 1u);
    engine::Object::DestroyImmediate(At(scene, "Query/items/a"));
    // The 0 comes from the new search. The stale entry would report 1, because Count includes
    // objects destroyed since.
    EXPECT_EQ(Fhelper::f("Query/items/a", true).Count(), 0u);
    // The old entry is neither removed nor overwritten by an empty result. As it stays invalid,
    // later queries keep searching.
    ASSERT_EQ(Fhelper::cache().count("Query/items/a"), 1u);
    EXPECT_FALSE(Fhelper::cache().at("Query/items/a").IsValid());
    // Once something matches again it replaces the stale entry.
    top->FindChild("items")->CreateChild("a");
    EXPECT_EQ(Fhelper::f("Query/items/a", true).Count(), 1u);
    EXPECT_TRUE(Fhelper::cache().at("Query/items/a").IsValid());
}

// c answers for the first match only, while cs gathers the component from all matches.
TEST_F(FhelperTest, ComponentQueries) {
    EXPECT_EQ(Fhelper::c<engine::Image>("items/a", top),
              At(scene, "Query/items/a")->GetComponent<engine::Image>());
    // The first match decides, even without the component.
    EXPECT_EQ(Fhelper::c<engine::Image>("items/.", top),
              At(scene, "Query/items/a")->GetComponent<engine::Image>());
    // A match without the component gives null. This is no error, unlike a path that matches
    // nothing.
    EXPECT_EQ(Fhelper::c<engine::Image>("items/b", top), nullptr);
    // GameObject is accepted as the type although it is no component, and stands for the matched
    // object itself.
    EXPECT_EQ(Fhelper::c<engine::GameObject>("items/b", top), At(scene, "Query/items/b"));
    EXPECT_EQ(Fhelper::c<engine::Text>("Query/items/c", true)->GetText(), "hello");

    // Three children match, but d1 has no Image and is left out of the list.
    EXPECT_EQ(Fhelper::cs<engine::Image>("bottomDots/.", top).size(), 2u);
    // No matches give an empty list here, where c would throw.
    EXPECT_TRUE(Fhelper::cs<engine::Image>("nope", top).empty());
    EXPECT_EQ(Fhelper::f("bottomDots/.", top).GetCs<engine::Image>().size(), 2u);
}

// c throws when nothing matches. Its message names the component type and the path, followed by
// the reason.
TEST_F(FhelperTest, ComponentQueryErrors) {
    EXPECT_EQ(Thrown([&] {
                  Fhelper::c<engine::Image>("nope", top);
              }).rfind("C: Fail to get <Image>( nope ) \n ", 0),
              0u);
    // A failing scene-wide query is wrapped in both messages.
    const std::string wrapped = Thrown([] { Fhelper::c<engine::Text>("Missing/x"); });
    EXPECT_EQ(
        wrapped.rfind("C: Fail to get <Text>( Missing/x ) \n F: Fail to find ( Missing/x ) ", 0),
        0u)
        << wrapped;
    // cs throws here because the first object is missing; when only a later segment finds nothing,
    // it returns an empty list.
    EXPECT_EQ(
        Thrown([] { Fhelper::cs<engine::Text>("Missing/x"); }).rfind("C: Fail to get <Text>", 0),
        0u);
    // C without a type asks for the RectTransform, so this is the name in its message.
    EXPECT_EQ(
        Thrown([&] { CoreExtension::C(top, "nope"); }).rfind("C: Fail to get <RectTransform>", 0),
        0u);
}

TEST_F(FhelperTest, EachVisitsEveryMatchWithItsComponentOrNull) {
    std::vector<bool> hasImage;
    // d1 is visited too, with null, so a callback has to check its argument. GetCs, in contrast,
    // skips such objects.
    Fhelper::f("bottomDots/.", top).each<engine::Image>([&](engine::Image* image) {
        hasImage.push_back(image != nullptr);
    });
    EXPECT_EQ(hasImage, (std::vector<bool>{true, false, true}));
}

// A result keeps its places: destroying a match makes it invalid, yet the count stays the same and
// the place reads as null.
TEST_F(FhelperTest, ValidityAndSnapshots) {
    Fhelper rows = Fhelper::f("list/row", top);
    EXPECT_TRUE(rows.IsValid());
    engine::Object::DestroyImmediate(rows.Get(1));
    EXPECT_FALSE(rows.IsValid());
    EXPECT_EQ(rows.Count(), 2u);
    EXPECT_EQ(rows.Get(1), nullptr);
    // An index past the end gives null, not an exception.
    EXPECT_EQ(rows.Get(7), nullptr);
    // An empty result holds nothing that could have been destroyed, so it counts as valid.
    EXPECT_TRUE(Fhelper().IsValid());
    EXPECT_EQ(Fhelper::defaultH.Count(), 0u);
    EXPECT_EQ(PathsOf(Fhelper(At(scene, "Query/form"))), (Paths{"Query/form"}));
}

// ---- Properties

TEST_F(FhelperTest, SingleObjectGettersReadTheOneMatch) {
    EXPECT_TRUE(Fhelper::f("items/a", top).active());
    EXPECT_FALSE(Fhelper::f("bottomDots/d2", top).active());
    EXPECT_EQ(Fhelper::f("items/c", top).text(), "hello");
    // This text comes from an InputField, the one above from a Text; the same getter reads both.
    EXPECT_EQ(Fhelper::f("form/name", top).text(), "Ana");
    EXPECT_EQ(Fhelper::f("items/a", top).color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(Fhelper::f("form/title", top).color(), (engine::Color{0, 1, 0, 1}));
    // There is nothing on plain to read a colour from. The answer is the clear colour, and no
    // error is logged.
    EXPECT_EQ(Fhelper::f("form/plain", top).color(), engine::Color::Clear());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FhelperTest, GettersWithNoneOrSeveralMatchesGiveTheDefaults) {
    // Two matches and none are treated alike, since a getter can answer only for a single object.
    for (const char* path : {"list/row", "nope"}) {
        SCOPED_TRACE(path);
        const Fhelper found = Fhelper::f(path, top);
        errors.clear();
        EXPECT_FALSE(found.active());
        EXPECT_EQ(found.text(), std::nullopt);
        // One message from active and one from text. The getters checked below fall back to their
        // defaults without logging.
        EXPECT_EQ(errors, (std::vector<std::string>{"Vários objs retornos ...",
                                                    "Vários objs retornos ..."}));
        errors.clear();
        EXPECT_EQ(found.sprite(), nullptr);
        EXPECT_EQ(found.color(), engine::Color::Clear());
        EXPECT_EQ(found.position(), engine::Vector3::Zero());
        EXPECT_EQ(found.localPosition(), engine::Vector3::Zero());
        EXPECT_EQ(found.rotation(), engine::Quaternion::Identity());
        EXPECT_EQ(found.localRotation(), engine::Quaternion::Identity());
        // The default scale is zero, not one, so it cannot be mistaken for that of an unscaled
        // object.
        EXPECT_EQ(found.localScale(), engine::Vector3::Zero());
        EXPECT_TRUE(errors.empty());
    }
    // One object without a text element: none, and the same error.
    errors.clear();
    EXPECT_EQ(Fhelper::f("form/plain", top).text(), std::nullopt);
    EXPECT_EQ(errors.size(), 1u);
}

// Setters write to all the matches, where getters need exactly one, and they return the result so
// that calls can be chained.
TEST_F(FhelperTest, SettersWriteEveryMatch) {
    Fhelper labels = Fhelper::f("list/row/label", top);
    // The matches were collected before the chain began, so GetCs below still reaches the labels
    // after active(false).
    labels.text("novo").color({0, 0, 1, 1}).localScale({2, 2, 1}).active(false);
    for (auto* t : labels.GetCs<engine::Text>()) {
        EXPECT_EQ(t->GetText(), "novo");
        EXPECT_EQ(t->GetColor(), (engine::Color{0, 0, 1, 1}));
        EXPECT_EQ(t->GetTransform()->GetLocalScale(), (engine::Vector3{2, 2, 1}));
        EXPECT_FALSE(t->GetGameObject()->IsActiveSelf());
    }
    // The deeper row is not part of the match.
    EXPECT_EQ(Fhelper::f("list/other/row/label", top).text(), "deep");

    // The input field takes the text when there is no text element.
    Fhelper::f("form/name", top).text("Bia");
    EXPECT_EQ(At(scene, "Query/form/name")->GetComponent<engine::InputField>()->GetText(), "Bia");
    // Nothing to write on: no harm.
    Fhelper::f("nope", top).text("x").active(true).localScale({1, 1, 1});
    Fhelper::f("form/plain", top).text("x").color({1, 1, 1, 1});
    // Setters skip what they cannot write to and stay quiet, although reading the text of the same
    // results would log an error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(FhelperTest, TransformAndSpriteAccessorsRoundTrip) {
    Fhelper a = Fhelper::f("items/a", top);
    a.position({10, 20, 0});
    // Compared with a tolerance, because a world position is worked out through the parents'
    // transforms and may be rounded.
    EXPECT_TRUE(engine::Vector3::Approximately(a.position(), {10, 20, 0}, 1e-4f));
    a.localPosition({1, 2, 3});
    EXPECT_TRUE(engine::Vector3::Approximately(a.localPosition(), {1, 2, 3}, 1e-4f));
    const engine::Quaternion turn = engine::Quaternion::Euler(0, 0, 90);
    a.localRotation(turn);
    EXPECT_TRUE(engine::Quaternion::Approximately(a.localRotation(), turn));
    // The object is still turned by 90 degrees here, so an identity read back has to come from
    // this call.
    a.rotation(engine::Quaternion::Identity());
    EXPECT_TRUE(engine::Quaternion::Approximately(a.rotation(), engine::Quaternion::Identity()));
    a.localScale({3, 3, 1});
    EXPECT_EQ(a.localScale(), (engine::Vector3{3, 3, 1}));

    auto square = engine::Assets::GetSprite("test/square");
    Fhelper::f("bottomDots/.", top).sprite(square);
    EXPECT_EQ(Fhelper::f("bottomDots/d0", top).sprite(), square);
    EXPECT_EQ(Fhelper::f("bottomDots/d2", top).sprite(), square);
    // d1 was among the matches but has no Image, so the setter passed over it and the getter gives
    // null.
    EXPECT_EQ(Fhelper::f("bottomDots/d1", top).sprite(), nullptr);
}

TEST_F(FhelperTest, PlayStartsTheNamedOrTheFirstClipOnEveryPlayerAndKeepsARunningOneGoing) {
    auto* p1 = At(scene, "Query/anims/p1")->GetComponent<engine::AnimationPlayer>();
    auto* p2 = At(scene, "Query/anims/p2")->GetComponent<engine::AnimationPlayer>();
    // The empty name picks each player's own first clip, pulse on p1 and close on p2. Both are
    // started, but only one player can be returned, here p2.
    EXPECT_EQ(Fhelper::f("anims/.", top).Play(""), p2);
    EXPECT_TRUE(p1->IsPlaying("pulse"));
    EXPECT_TRUE(p2->IsPlaying("close"));
    // p2 has to leave close for pulse, while p1 is already playing pulse.
    EXPECT_EQ(Fhelper::f("anims/.", top).Play("pulse"), p2);
    EXPECT_TRUE(p2->IsPlaying("pulse"));
    EXPECT_FALSE(p2->IsPlaying("close"));
    // Playing a running clip again does not rewind it; the empty name does.
    p1->Step(0.1f);
    const float running = p1->GetState("pulse")->GetTime();
    ASSERT_GT(running, 0.f);
    Fhelper::f("anims/p1", top).Play("pulse");
    EXPECT_TRUE(p1->IsPlaying("pulse"));
    EXPECT_FLOAT_EQ(p1->GetState("pulse")->GetTime(), running);
    Fhelper::f("anims/p1", top).Play("");
    EXPECT_FLOAT_EQ(p1->GetState("pulse")->GetTime(), 0.f);
    // An object without a player and a path without matches both give null.
    EXPECT_EQ(Fhelper::f("anims/none", top).Play(""), nullptr);
    EXPECT_EQ(Fhelper::f("nope", top).Play("pulse"), nullptr);
}

// ---- Entry points

TEST_F(FhelperTest, CoreExtensionEntryPointsStartAtTheGivenObject) {
    // The same object is used below as a GameObject and as a component, since the entry points
    // take either.
    engine::GameObject* items = At(scene, "Query/items");
    engine::Component* itemsRect = items->GetTransform();
    EXPECT_EQ(CoreExtension::F(items, "#item").Count(), 2u);
    EXPECT_EQ(CoreExtension::F(itemsRect, "#item").Count(), 2u);
    // No path: the object itself; an empty path is a path.
    EXPECT_EQ(CoreExtension::C(items), items->GetTransform());
    EXPECT_EQ(CoreExtension::C(itemsRect), items->GetTransform());
    // An empty path matches no child, so C throws as it does for other paths that find nothing.
    EXPECT_THROW(CoreExtension::C(items, ""), std::runtime_error);
    EXPECT_EQ(CoreExtension::C(items, "b/a"), At(scene, "Query/items/b/a")->GetTransform());
    EXPECT_EQ(CoreExtension::C<engine::Text>(items, "c")->GetText(), "hello");
    EXPECT_EQ(CoreExtension::C<engine::Image>(At(scene, "Query/items/a")),
              At(scene, "Query/items/a")->GetComponent<engine::Image>());
    EXPECT_EQ(CoreExtension::Cs(items, ".").size(), 3u);
    // Only one of the three children has an Image, so the typed form gives 1 where the plain one
    // gives 3.
    EXPECT_EQ(CoreExtension::Cs<engine::Image>(itemsRect, ".").size(), 1u);
    // A null start is refused here, while Fhelper::f takes it to mean the whole scene. The cast
    // says which kind of start is meant, as a bare nullptr does not tell object and component
    // apart.
    EXPECT_THROW(CoreExtension::F(static_cast<engine::GameObject*>(nullptr), "a"),
                 std::invalid_argument);
}

// The short forms take no start object and pass the cache flag on, which the entry left by C with
// true shows.
TEST_F(FhelperTest, GlobalShortFormsAreSceneWide) {
    EXPECT_EQ(GlobalQueries::F("Query/items/#item").Count(), 2u);
    EXPECT_EQ(GlobalQueries::C("Query/items/c", true), At(scene, "Query/items/c")->GetTransform());
    EXPECT_EQ(Fhelper::cache().count("Query/items/c"), 1u);
    EXPECT_EQ(GlobalQueries::C<engine::Text>("Query/items/c")->GetText(), "hello");
    EXPECT_EQ(GlobalQueries::Cs<engine::Image>("Query/bottomDots/.").size(), 2u);
    // The error for a missing first object comes through the short form as well.
    EXPECT_THROW(GlobalQueries::C("Missing"), std::runtime_error);
}

TEST_F(FhelperTest, FullPathNamesEveryAncestor) {
    // The names run from the root down with no slash in front, so the result can itself serve as a
    // scene-wide path.
    EXPECT_EQ(CoreExtension::FullPath(At(scene, "Query/list/other/row/label")->GetTransform()),
              "Query/list/other/row/label");
    EXPECT_EQ(CoreExtension::FullPath(top->GetTransform()), "Query");
    // A null transform gives an empty string, so callers need no check of their own.
    EXPECT_EQ(CoreExtension::FullPath(nullptr), "");
}

}  // namespace
}  // namespace vorn::test
