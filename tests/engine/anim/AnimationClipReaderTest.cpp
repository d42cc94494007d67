/*
 * Checks how clip JSON becomes tracks, keys and events, how bad text is refused, and how files,
 * library and player pass clips on. Parse() turns text into a clip or throws an AnimationClipError
 * that says where the fault lies; LoadFile() does the same for a file. The library finds files by
 * name below its folder and keeps what it has read, and a player can take clips from it. One
 * example text is both inspected field by field and played on the fixture's tree, while files are
 * written below the temporary folder that the base fixture removes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/AnimationClipReader.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileSystem.h"
#include "tests/engine/anim/AnimTestBase.h"

namespace {

using engine::AnimationClipError;
using engine::AnimationClipLibrary;
using engine::AnimationClipReader;
using engine::AnimationEvent;
using engine::AnimationWrapMode;
using engine::KeyInterpolation;

class AnimationClipReaderTest : public vorn::test::AnimTest {
  protected:
    void TearDown() override {
        // Drops settings such as "assets.dir", which one case points at the temporary folder that
        // the base teardown then deletes.
        engine::Config::Reset();
        AnimTest::TearDown();
    }

    void WriteFile(const std::string& path, const std::string& text) {
        // An output stream creates a file but not its folders, so "clips/match" has to exist
        // before the write.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is
        // complete before a reader opens the file. An existing file is replaced.
        std::ofstream(path) << text;
    }

    // The message of the error Parse() throws, or "" when it does not throw.
    static std::string ErrorOf(const std::string& text) {
        // Only the reader's own error type is caught; another exception would fail the test. A bad
        // clip that is accepted also fails, since its expected message is not found in the result.
        try {
            AnimationClipReader::Parse(text, "test.json", "Test");
        } catch (const AnimationClipError& e) {
            return e.what();
        }
        return "";
    }
};

// The example of docs/animation-clips.md.
constexpr const char* kExample = R"({
  "name": "ShowOptions",
  "wrap": "once",
  "tracks": [
    { "path": "", "component": "Probe", "property": "value",
      "keys": [ { "time": 0, "value": 0, "interpolation": "easeOut" },
                { "time": 0.3, "value": 1 } ] },
    { "path": "Box", "component": "RectTransform", "property": "anchoredPosition",
      "keys": [ { "time": 0, "value": [0, -40] },
                { "time": 0.3, "value": [0, 0], "interpolation": "easeOutBack" } ] },
    { "path": "Box/Title", "component": "Probe", "property": "color",
      "keys": [ { "time": 0, "value": "#FFFFFF00" }, { "time": 0.2, "value": [1, 0.5, 0] } ] },
    { "path": "Box/Title", "component": "GameObject", "property": "active",
      "keys": [ { "time": 0, "value": false }, { "time": 0.1, "value": true } ] },
    { "path": "Box/Title", "component": "Probe", "property": "sprite",
      "keys": [ { "time": 0, "value": "star_off" }, { "time": 0.25, "value": "star_on" } ] }
  ],
  "events": [
    { "time": 0.3, "method": "PlaySound", "argument": "plim" },
    { "time": 0.1, "method": "SetStep", "argument": 2 },
    { "time": 0.5, "method": "Done" }
  ]
})";

TEST_F(AnimationClipReaderTest, ReadsTracksKeysValuesAndEvents) {
    // The last argument is a name for clips whose text has none. This text has its own, so
    // "Fallback" must not appear.
    auto clip = AnimationClipReader::Parse(kExample, "example", "Fallback");
    EXPECT_EQ(clip->GetName(), "ShowOptions");
    EXPECT_EQ(clip->GetWrapMode(), AnimationWrapMode::Once);
    // The text gives no length, so it is derived: the last key is at 0.3 and the last event at
    // 0.5, and the later one wins.
    EXPECT_FALSE(clip->HasExplicitLength());
    EXPECT_FLOAT_EQ(clip->GetLength(), 0.5f);  // the last event
    ASSERT_EQ(clip->GetTracks().size(), 5u);

    const auto& value = clip->GetTracks()[0];
    EXPECT_EQ(value.GetPath(), "");
    EXPECT_EQ(value.GetComponentType(), "Probe");
    EXPECT_EQ(value.GetKeys()[0].interpolation, KeyInterpolation::EaseOut);
    // Neither this key nor its track names an interpolation, which gives linear.
    EXPECT_EQ(value.GetKeys()[1].interpolation, KeyInterpolation::Linear);

    const auto& position = clip->GetTracks()[1].GetKeys();
    EXPECT_FLOAT_EQ(position[0].value.v[1], -40.f);
    EXPECT_EQ(position[1].interpolation, KeyInterpolation::EaseOutBack);

    const auto& color = clip->GetTracks()[2].GetKeys();
    // Eight hex digits carry alpha in the last pair: FF becomes 1 and 00 becomes 0.
    EXPECT_EQ(color[0].value.v, (std::array<float, 4>{1.f, 1.f, 1.f, 0.f}));
    EXPECT_EQ(color[1].value.v, (std::array<float, 4>{1.f, 0.5f, 0.f, 1.f}));  // alpha 1
    // A JSON true is stored as the number 1, so on/off tracks use the same slots as number tracks.
    EXPECT_FLOAT_EQ(clip->GetTracks()[3].GetKeys()[1].value.v[0], 1.f);
    EXPECT_EQ(clip->GetTracks()[4].GetKeys()[1].value.name, "star_on");

    const auto& events = clip->GetEvents();
    ASSERT_EQ(events.size(), 3u);
    // Events are sorted by time whatever their order in the text: 0.3, 0.1, 0.5 becomes 0.1, 0.3,
    // 0.5, which puts "SetStep" first.
    EXPECT_EQ(events[0].method, "SetStep");
    EXPECT_EQ(events[0].argumentKind, AnimationEvent::ArgumentKind::Number);
    EXPECT_FLOAT_EQ(events[0].number, 2.f);
    EXPECT_EQ(events[1].text, "plim");
    EXPECT_EQ(events[2].argumentKind, AnimationEvent::ArgumentKind::None);
}

TEST_F(AnimationClipReaderTest, TheExampleClipPlaysOnATree) {
    // The probes must sit on the objects that the tracks name: the panel for path "" and the title
    // for "Box/Title".
    auto* self = panel->AddComponent<vorn::test::Probe>();
    auto* probe = title->AddComponent<vorn::test::Probe>();
    auto* log = panel->AddComponent<vorn::test::EventLog>(&journal);
    for (const char* m : {"PlaySound", "SetStep", "Done"}) log->Listen(m);
    ASSERT_NE(player->AddClip(AnimationClipReader::Parse(kExample, "example", "")), nullptr);

    player->Play("ShowOptions");
    // Play() applies the values at time 0 at once, so the title is already off before the first
    // step.
    EXPECT_FALSE(title->IsActiveSelf());
    player->Step(0.15f);
    // At 0.15 the "active" key at 0.1 has passed but the sprite key at 0.25 has not. The title was
    // inactive until now, so tracks also write to inactive objects.
    EXPECT_TRUE(title->IsActiveSelf());
    EXPECT_EQ(probe->sprite, "star_off");
    // Linear would give exactly 0.5 at 0.15 of 0.3. The easing comes from the key that starts the
    // stretch, here the first one.
    EXPECT_GT(self->value, 0.5f);  // eased out: ahead of linear
    player->Step(0.15f);
    EXPECT_FLOAT_EQ(self->value, 1.f);
    EXPECT_EQ(probe->sprite, "star_on");
    EXPECT_FLOAT_EQ(box->GetTransform()->GetAnchoredPosition().y, 0.f);
    // This step runs far past the end at 0.5, yet "Done" must still be reported. Each event
    // appears once because the clip does not repeat.
    player->Step(1.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"SetStep(2)", "PlaySound(plim)", "Done"}));
}

TEST_F(AnimationClipReaderTest, TheDocumentedExampleIsAValidClip) {
    // An unreadable document becomes empty text, so the case fails at the search for the code
    // fence below.
    std::string doc =
        engine::FileSystem::ReadFile(std::string(VORN_SOURCE_DIR) + "/docs/animation-clips.md")
            .value_or("");
    std::size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // Skips the opening fence: three backticks, four letters and a line break make 8 characters.
    start += 8;
    // The search starts behind the opening fence, so it finds the closing one. Its leading line
    // break stays outside the text that is parsed.
    std::size_t end = doc.find("\n```", start);
    ASSERT_NE(end, std::string::npos);
    auto clip = AnimationClipReader::Parse(doc.substr(start, end - start), "doc", "");
    // These are the same name, counts and length that the example in this test has, so the
    // document cannot drift from them unnoticed.
    EXPECT_EQ(clip->GetName(), "ShowOptions");
    EXPECT_EQ(clip->GetTracks().size(), 5u);
    EXPECT_EQ(clip->GetEvents().size(), 3u);
    EXPECT_FLOAT_EQ(clip->GetLength(), 0.5f);
}

TEST_F(AnimationClipReaderTest, TrackDefaultsLengthAndWrapMode) {
    auto clip = AnimationClipReader::Parse(R"({
        "length": 2, "wrap": "pingPong",
        "tracks": [ { "component": "Probe", "property": "value", "interpolation": "step",
                      "keys": [ { "time": 1, "value": 3 }, { "time": 0, "value": 1 },
                                { "time": 0.5, "value": 2, "interpolation": "linear" } ] } ] })",
                                           "t", "Fallback");
    // The text has no "name", so the last argument of Parse() is used.
    EXPECT_EQ(clip->GetName(), "Fallback");
    EXPECT_EQ(clip->GetWrapMode(), AnimationWrapMode::PingPong);
    // A given length wins over the derived one: the last key is at 1, but the clip lasts 2.
    EXPECT_FLOAT_EQ(clip->GetLength(), 2.f);
    const auto& track = clip->GetTracks()[0];
    EXPECT_EQ(track.GetPath(), "");
    // Sorted by time; each key without its own interpolation takes the track's.
    ASSERT_EQ(track.GetKeys().size(), 3u);
    EXPECT_FLOAT_EQ(track.GetKeys()[0].time, 0.f);
    // "step" in the text is the constant interpolation. The key at 0 inherits it from the track,
    // while the key at 0.5 overrides it with its own "linear".
    EXPECT_EQ(track.GetKeys()[0].interpolation, KeyInterpolation::Constant);
    EXPECT_EQ(track.GetKeys()[1].interpolation, KeyInterpolation::Linear);
}

// A clip text that must be refused, with a part of the message it must give.
struct BadClip {
    const char* text;
    const char* message;
};

TEST_F(AnimationClipReaderTest, BadClipsAreRejectedWithWhereAndWhy) {
    // The messages lead to the fault by list index and field, such as "tracks[0].keys[0].time".
    // Properties are looked up while reading, so an unknown one is refused here and not during
    // playback. The number 4e677 is too large for a double and counts as invalid JSON, and a
    // missing "keys" gives the same message as an empty list.
    const BadClip cases[] = {
        {"{", "test.json: not valid JSON"},
        {R"({"length": 4e677})", "test.json: not valid JSON"},
        {"[]", "test.json: expected an object"},
        {R"({"tracks": [], "speed": 2})", "unknown field \"speed\""},
        {R"({"wrap": "bounce"})", "wrap: unknown wrap mode \"bounce\""},
        {R"({"length": -1})", "length: must not be negative"},
        {R"({"tracks": {}})", "tracks: expected a list"},
        {R"({"tracks": [{"component": "Probe", "property": "value"}]})",
         "tracks[0].keys: expected a list of at least one key"},
        {R"({"tracks": [{"component": "Probe", "property": "value", "keys": []}]})",
         "tracks[0].keys: expected a list of at least one key"},
        {R"({"tracks": [{"property": "value", "keys": [{"time": 0, "value": 1}]}]})",
         "tracks[0]: missing \"component\""},
        {R"({"tracks": [{"component": "Image", "property": "glow", "keys": [{"time": 0, "value": 1}]}]})",
         "tracks[0]: unknown property Image.glow"},
        {R"({"tracks": [{"component": "Probe", "property": "value", "keys": [{"value": 1}]}]})",
         "tracks[0].keys[0]: missing \"time\""},
        {R"({"tracks": [{"component": "Probe", "property": "value", "keys": [{"time": -0.5, "value": 1}]}]})",
         "tracks[0].keys[0].time: must not be negative"},
        {R"({"tracks": [{"component": "Probe", "property": "value", "keys": [{"time": 0}]}]})",
         "tracks[0].keys[0]: missing \"value\""},
        {R"({"tracks": [{"component": "Probe", "property": "value", "keys": [{"time": 0, "value": [1, 2]}]}]})",
         "tracks[0].keys[0].value: expected a number for Probe.value"},
        {R"({"tracks": [{"component": "RectTransform", "property": "sizeDelta", "keys": [{"time": 0, "value": 1}]}]})",
         "expected 2 numbers for RectTransform.sizeDelta"},
        {R"({"tracks": [{"component": "RectTransform", "property": "sizeDelta", "keys": [{"time": 0, "value": [1, "a"]}]}]})",
         "tracks[0].keys[0].value[1]: expected a number"},
        {R"({"tracks": [{"component": "Probe", "property": "color", "keys": [{"time": 0, "value": "#12345"}]}]})",
         "expected 4 numbers or a \"#RRGGBB\" colour for Probe.color"},
        {R"({"tracks": [{"component": "Probe", "property": "sprite", "keys": [{"time": 0, "value": 3}]}]})",
         "expected a name for Probe.sprite"},
        {R"({"tracks": [{"component": "RectTransform", "property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0, 0]}]}]})",
         "a rotation must not be all zeros"},
        {R"({"tracks": [{"component": "Probe", "property": "value", "keys": [{"time": 0, "value": 1, "interpolation": "bouncy"}]}]})",
         "tracks[0].keys[0].interpolation: unknown interpolation \"bouncy\""},
        {R"({"tracks": [{"component": "Probe", "property": "value", "keys": [{"time": 0, "value": 1, "tangent": 0}]}]})",
         "tracks[0].keys[0]: unknown field \"tangent\""},
        {R"({"events": [{"time": 0}]})", "events[0]: missing \"method\""},
        {R"({"events": [{"time": 0, "method": ""}]})", "events[0].method: must not be empty"},
        {R"({"events": [{"time": 0, "method": "M", "argument": true}]})",
         "events[0].argument: expected a text or a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string message = ErrorOf(c.text);
        // A search rather than a comparison, so a row may leave out the "test.json: " prefix or
        // other parts. The full message is printed when the search fails.
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST_F(AnimationClipReaderTest, LoadsFilesNamedAfterThemAndSaysWhichFileFailed) {
    std::string path = tempDir + "/clips/Pop.json";
    WriteFile(path, R"({"tracks": [{"component": "Probe", "property": "value",
                         "keys": [{"time": 0, "value": 0}, {"time": 0.4, "value": 1}]}]})");
    auto clip = AnimationClipReader::LoadFile(path);
    // The text has no name, so the clip takes the file's name without folder and extension.
    EXPECT_EQ(clip->GetName(), "Pop");
    EXPECT_FLOAT_EQ(clip->GetLength(), 0.4f);

    try {
        AnimationClipReader::LoadFile(tempDir + "/clips/Missing.json");
        // Reached only when the call did not throw, which would otherwise let the case pass
        // without checking anything.
        ADD_FAILURE() << "no error";
    } catch (const AnimationClipError& e) {
        EXPECT_NE(std::string(e.what()).find("Missing.json: cannot read the clip file"),
                  std::string::npos);
    }
    // This is valid JSON with a number where a text is expected, so the message must hold both the
    // file and the field.
    WriteFile(tempDir + "/clips/Bad.json", R"({"wrap": 1})");
    try {
        AnimationClipReader::LoadFile(tempDir + "/clips/Bad.json");
        ADD_FAILURE() << "no error";
    } catch (const AnimationClipError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.json: wrap: expected a text"), std::string::npos);
    }
}

TEST_F(AnimationClipReaderTest, TheLibraryReadsEachClipOnceFromItsFolder) {
    engine::Config::Set("assets.dir", tempDir);
    // No folder was set, so it is derived from "assets.dir" with "/clips" added.
    EXPECT_EQ(AnimationClipLibrary::GetFolder(), tempDir + "/clips");
    WriteFile(tempDir + "/clips/match/NewRound.json",
              R"({"name": "NewRound", "events": [{"time": 0.5, "method": "Done"}]})");
    auto first = AnimationClipLibrary::Load("match/NewRound");
    EXPECT_EQ(first->GetName(), "NewRound");
    // The library knows the clip by the path it was asked for, "match/NewRound", while the clip's
    // own name is just "NewRound".
    EXPECT_TRUE(AnimationClipLibrary::IsLoaded("match/NewRound"));
    // Read once: a changed file is not read again.
    WriteFile(tempDir + "/clips/match/NewRound.json", "{");
    // The file now holds broken JSON that a second read would refuse, so getting the same pointer
    // shows that the kept clip was used.
    EXPECT_EQ(AnimationClipLibrary::Load("match/NewRound"), first);

    // A clip name must be a plain relative path with forward slashes. Steps upwards, a leading
    // slash, empty or "." parts, backslashes and an empty name are refused with an error about the
    // name itself, not about a file that cannot be read.
    for (const char* bad : {"../secret", "/etc/passwd", "a//b", "a/./b", "a\\b", ""}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_EQ(AnimationClipLibrary::TryLoad(bad, &error), nullptr);
        EXPECT_NE(error.find("not a valid clip name"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(AnimationClipLibrary::TryLoad("Nope", &error), nullptr);
    // A well-formed name without a file fails differently: the error holds the full path that was
    // tried.
    EXPECT_NE(error.find(tempDir + "/clips/Nope.json"), std::string::npos) << error;

    auto built = std::make_shared<engine::AnimationClip>("Built");
    // A clip built in code is stored under its own name, and Load() then finds it although no such
    // file exists.
    AnimationClipLibrary::Add(built);
    EXPECT_EQ(AnimationClipLibrary::Load("Built"), built);
}

TEST_F(AnimationClipReaderTest, APlayerAddsClipsFromAssetsUnderTheirOwnNames) {
    // Sets the folder directly, so the clips are looked up below "anims" and not below a folder
    // derived from the settings.
    AnimationClipLibrary::SetFolder(tempDir + "/anims");
    WriteFile(tempDir + "/anims/ui/Pop.json",
              R"({"tracks": [{"component": "RectTransform", "property": "localScale",
                              "keys": [{"time": 0, "value": [0, 0, 1]}, {"time": 0.5, "value": [1, 1, 1]}]}]})");
    auto* state = player->AddClipFromAsset("ui/Pop");
    ASSERT_NE(state, nullptr);
    // The asset is asked for as "ui/Pop", but the player lists it under the clip's own name, taken
    // from the file name. Play() needs that shorter name.
    EXPECT_EQ(state->GetName(), "Pop");
    player->Play("Pop");
    player->Step(0.25f);
    // 0.25 is half of the 0.5 between the keys, so a linear scale from 0 to 1 stands at 0.5.
    EXPECT_FLOAT_EQ(panel->GetTransform()->GetLocalScale().x, 0.5f);

    // A clip that cannot be loaded gives null and a logged error instead of an exception. The log
    // names both the object with its component and the file.
    EXPECT_EQ(player->AddClipFromAsset("ui/Missing"), nullptr);
    EXPECT_TRUE(ErrorLogged("Panel.AnimationPlayer: "));
    EXPECT_TRUE(ErrorLogged("Missing.json"));
}

}  // namespace
