/*
 * Checks how JSON text becomes typed engine values and which input is refused with SceneError. The
 * cases parse a small in-memory document through DataAsset::FromText and read it back through the
 * SceneFields it hands out, so no scene is loaded. Where a refusal should help someone find the
 * bad value, the test also checks the reported file and the key path that opens the detail text.
 * Reads leave a trace: the unread-key check depends on the reads made before it.
 */
#include <gtest/gtest.h>

#include "engine/assets/DataAsset.h"
#include "engine/assets/PersistentEvent.h"
#include "engine/assets/SceneError.h"
#include "tests/engine/assets/SceneTestBase.h"

namespace vorn::test {
namespace {

using engine::Color;
using engine::SceneError;
using engine::SceneFields;

// The asset handle is a temporary, so the tests rely on the returned fields staying readable
// without it. The path given here is the one a SceneError later reports from GetFile.
SceneFields Fields(const std::string& text) {
    return engine::DataAsset::FromText(text, "case", "skins/case.json")->GetFields();
}

TEST(SceneFieldsTest, ColoursInEveryWrittenForm) {
    struct Case {
        const char* json;
        Color expected;
    };
    // Hex pairs are divided by 255, so "80" is 128 / 255, about 0.502. A three-number array gets
    // alpha 1, and a component of 2 stays 2 instead of being clamped.
    const Case cases[] = {
        {R"("#FF0000")", {1, 0, 0, 1}},
        {R"("#00ff0080")", {0, 1, 0, 128 / 255.f}},
        {R"([0.25, 0.5, 0.75])", {0.25f, 0.5f, 0.75f, 1}},
        {R"([0, 0, 0, 0])", {0, 0, 0, 0}},
        {R"([2, 1, 1, 1])", {2, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The case text is spliced in raw, so hex cases carry their own JSON quotes and arrays do
        // not: {"c": "#FF0000"} against {"c": [0, 0, 0, 0]}.
        Color got = Fields(std::string(R"({"c": )") + c.json + "}").GetColor("c");
        EXPECT_NEAR(got.r, c.expected.r, 1e-6);
        EXPECT_NEAR(got.g, c.expected.g, 1e-6);
        EXPECT_NEAR(got.b, c.expected.b, 1e-6);
        EXPECT_NEAR(got.a, c.expected.a, 1e-6);
    }
    // Refused in turn: too few hex digits, no leading #, letters outside hex, arrays of two and of
    // five, a string among the numbers, a bare number and a boolean.
    for (const char* bad : {R"("#FF00")", R"("FF0000")", R"("#GG0000")", R"([1, 0])",
                            R"([1, 0, 0, 1, 1])", R"([1, "0", 0])", "12", "true"}) {
        EXPECT_THROW(Fields(std::string(R"({"c": )") + bad + "}").GetColor("c"), SceneError) << bad;
    }
    // Absent and null give the default.
    EXPECT_EQ(Fields("{}").GetColor("c", Color::Black()), Color::Black());
    EXPECT_EQ(Fields(R"({"c": null})").GetColor("c", Color::Black()), Color::Black());
}

TEST(SceneFieldsTest, NumbersVectorsAndTexts) {
    SceneFields f = Fields(R"({"i": 3, "whole": 4.0, "frac": 2.5, "flag": true, "s": "oi",
        "v2": [1, 2], "v3": [1, 2, 3], "r": [0, 0.5, 1, 0.5], "list": ["a", "b"],
        "nums": [1, 2.5]})");
    EXPECT_EQ(f.GetInt("i"), 3);
    // A number written as 4.0 still counts as whole. 2.5 does not, and the table below expects
    // GetInt to throw on it instead of rounding.
    EXPECT_EQ(f.GetInt("whole"), 4);
    EXPECT_FLOAT_EQ(f.GetFloat("frac"), 2.5f);
    EXPECT_TRUE(f.GetBool("flag"));
    EXPECT_EQ(f.GetString("s"), "oi");
    EXPECT_EQ(f.GetVector2("v2"), engine::Vector2(1, 2));
    // Two numbers are enough for a Vector3 and leave z at 0. The reverse, three numbers read as a
    // Vector2, is an error because a value would be lost.
    EXPECT_EQ(f.GetVector3("v2"), engine::Vector3(1, 2, 0));
    EXPECT_EQ(f.GetVector3("v3"), engine::Vector3(1, 2, 3));
    EXPECT_EQ(f.GetRect("r"), (engine::Rect{0, 0.5f, 1, 0.5f}));
    EXPECT_EQ(f.GetStringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(f.GetFloatList("nums"), (std::vector<float>{1, 2.5f}));
    EXPECT_EQ(f.GetInt("missing", 7), 7);

    struct Bad {
        const char* key;
        std::function<void(const SceneFields&)> read;
    };
    // Kinds are not converted into one another: 3 is no boolean, true is no text, and a list of
    // numbers is no list of strings. The last row passes no key for bare strings, so GetObjectList
    // refuses them.
    const Bad bad[] = {
        {"frac", [](const SceneFields& x) { x.GetInt("frac"); }},
        {"s", [](const SceneFields& x) { x.GetFloat("s"); }},
        {"i", [](const SceneFields& x) { x.GetBool("i"); }},
        {"flag", [](const SceneFields& x) { x.GetString("flag"); }},
        {"v3", [](const SceneFields& x) { x.GetVector2("v3"); }},
        {"nums", [](const SceneFields& x) { x.GetStringList("nums"); }},
        {"list", [](const SceneFields& x) { x.GetObjectList("list"); }},
    };
    for (const Bad& b : bad) {
        try {
            b.read(f);
            // A non-fatal failure lets the loop go on, so one wrong row does not hide the others.
            ADD_FAILURE() << b.key << " read";
        } catch (const SceneError& e) {
            EXPECT_EQ(e.GetFile(), "skins/case.json");
            // Searching backwards from position 0 can match only at the very start, so this is a
            // "starts with" test: the detail for the first row must begin with "frac: ".
            EXPECT_EQ(e.GetDetail().rfind(std::string(b.key) + ": ", 0), 0u) << e.what();
        }
    }
}

TEST(SceneFieldsTest, EnumsByNameOrNumber) {
    enum class Kind { None = 0, Basic = 1, Image = 2 };
    // The table ties written names to values, and Kind::None doubles as the default when the key
    // is absent.
    const auto read = [](const std::string& json) {
        return Fields(json).GetEnum(
            "k", Kind::None,
            {{"None", Kind::None}, {"Basic", Kind::Basic}, {"Image", Kind::Image}});
    };
    EXPECT_EQ(read(R"({"k": "Image"})"), Kind::Image);
    EXPECT_EQ(read(R"({"k": 1})"), Kind::Basic);
    EXPECT_EQ(read("{}"), Kind::None);
    try {
        // Names are matched by case, so "image" is not "Image". The message must list the accepted
        // names in table order.
        read(R"({"k": "image"})");
        FAIL();
    } catch (const SceneError& e) {
        EXPECT_NE(e.GetDetail().find("expected one of None, Basic, Image"), std::string::npos);
    }
    // A number has to belong to a listed value: 1 gives Basic, while 5 throws instead of being
    // cast to a Kind that does not exist.
    EXPECT_THROW(read(R"({"k": 5})"), SceneError);
}

TEST(SceneFieldsTest, NestedObjectsAndUnreadKeys) {
    SceneFields f = Fields(R"({"a": 1, "b": {"x": 2}, "items": [{"t": "p"}, "q"], "typo": 0})");
    EXPECT_EQ(f.GetInt("a"), 1);
    EXPECT_EQ(f.GetObject("b").GetInt("x"), 2);
    // The second argument is the key under which a bare string is stored, so "q" reads as if the
    // file had said {"t": "q"}.
    auto items = f.GetObjectList("items", "t");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].GetString("t"), "p");
    EXPECT_EQ(items[1].GetString("t"), "q");
    // Must come after the reads above: "a", "b" and "items" have been asked for by now, which
    // leaves only the misspelt key.
    EXPECT_EQ(f.GetUnreadKeys(), (std::vector<std::string>{"typo"}));
    try {
        // x holds a number, so reading it as text throws. The detail gives the path from the top
        // of the file, "b.x", not just the inner key.
        f.GetObject("b").GetString("x");
        FAIL();
    } catch (const SceneError& e) {
        EXPECT_EQ(e.GetDetail().rfind("b.x: ", 0), 0u) << e.what();
    }
}

TEST(SceneFieldsTest, DataAssetsRefuseObjectReferences) {
    // An empty call list is refused as well, so it is the binding itself that throws and not a
    // target that could not be found.
    SceneFields f = Fields(R"({"target": "Root/A", "calls": []})");
    engine::WeakRef<engine::GameObject> target;
    engine::PersistentEvent event;
    EXPECT_THROW(f.BindObject("target", target), SceneError);
    EXPECT_THROW(f.BindEvent("calls", event), SceneError);
}

TEST(SceneFieldsTest, ADataAssetMustBeAJsonObject) {
    // An array at the top and an object cut short both fail inside FromText, before a field is
    // read.
    EXPECT_THROW(engine::DataAsset::FromText("[1]", "x", "x.json"), SceneError);
    EXPECT_THROW(engine::DataAsset::FromText("{", "x", "x.json"), SceneError);
    // Comments are allowed.
    EXPECT_EQ(engine::DataAsset::FromText("// c\n{\"a\": 1 /* one */}", "x", "x.json")
                  ->GetFields()
                  .GetInt("a"),
              1);
}

}  // namespace
}  // namespace vorn::test
