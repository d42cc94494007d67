// Server resources and pictures by address, downloaded from a real
// vorn-server on loopback: one download per resource, waiting lists, the disk
// cache, failures for the process, offline answers, and image elements that
// keep only their last address.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/core/ExternalAssets.h"
#include "client/core/GlobalPictures.h"
#include "client/net/Server.h"
#include "engine/net/HttpClient.h"
#include "engine/picture/Picture.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/ui/RawImage.h"
#include "tests/client/net/ServerTestFixture.h"

namespace vorn::test {
namespace {

using Status = ExternalAssets::ResourceStatus;
using Bytes = ExternalAssets::Bytes;

// Encodes a picture of one colour in memory, so that a test can pick the size and later tell
// pictures apart by width and height alone.
std::string Png(int width, int height, engine::Rgba8 fill) {
    return engine::Picture(width, height, fill).EncodePng();
}

// What one callback of bytes received.
struct BytesAnswer {
    // Counted, not just noted, so that a callback that runs twice is caught as well as one that
    // never runs.
    int calls = 0;
    Bytes bytes;
    // The lambda holds a bare pointer to this object, so the answer must stay at its address and
    // outlive the request. The tests keep it as a local and pump until the answer is there.
    ExternalAssets::BytesCallback Callback() {
        return [this](Bytes b) {
            ++calls;
            bytes = std::move(b);
        };
    }
};

// Adds ways to publish and withdraw files on the server and to look at the download state. Paths
// are written as the client asks for them, with a leading slash.
class ExternalAssetsDownloadTest : public ServerTestFixture {
  protected:
    // Puts a file in the server's content folder, served under /resources.
    void Serve(const std::string& path, const std::string& bytes) {
        // The slash is cut off because joining a folder with an absolute path drops the folder:
        // "/cards/2.png" has to become "cards/2.png" to land below contentDir.
        const std::filesystem::path file = settings.contentDir / path.substr(1);
        // An ofstream creates no folders, so the parent has to exist first; one that is already
        // there is accepted.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a request can be made. Binary mode keeps line-end translation away from PNG bytes.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void StopServing(const std::string& path) {
        std::filesystem::remove(settings.contentDir / path.substr(1));
    }
    // A path without an entry counts as OFF. The look-up uses find because operator[] would add
    // the entry it is asked about.
    static Status StatusOf(const std::string& path) {
        auto it = ExternalAssets::resourceStatus().find(path);
        return it == ExternalAssets::resourceStatus().end() ? Status::OFF : it->second;
    }
    // Checked right after a call, a count of zero shows that the answer needed no download.
    static bool Idle() { return engine::HttpClient::ActiveCount() == 0; }
};

// The second request joins the first one's waiting list, and a third, made after the file is gone
// from the server, is answered from what the client kept.
TEST_F(ExternalAssetsDownloadTest, TwoRequestsDuringOneDownloadShareIt) {
    // The blank has to survive the trip through the address and come back as a plain blank in the
    // cached file's name.
    const std::string path = "/cards/card 1.png";
    const std::string png = Png(3, 2, {10, 20, 30, 255});
    Serve(path, png);

    BytesAnswer first;
    BytesAnswer second;
    ExternalAssets::GetResourceData(path, first.Callback(), true);
    // The status changes inside the call, before anything is pumped; this is how a second request
    // can see that a download is under way.
    EXPECT_EQ(StatusOf(path), Status::DOWNLOADING);
    ExternalAssets::GetResourceData(path, second.Callback(), true);
    EXPECT_EQ(engine::HttpClient::ActiveCount(), 1u);
    EXPECT_EQ(first.calls + second.calls, 0);

    ASSERT_TRUE(Pump([&] { return first.calls > 0 && second.calls > 0; }));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    ASSERT_TRUE(first.bytes);
    EXPECT_EQ(*first.bytes, png);
    EXPECT_EQ(first.bytes, second.bytes);
    EXPECT_EQ(StatusOf(path), Status::LOADED);
    // An answered waiting list must go, or it would keep callbacks that point at locals of this
    // test.
    EXPECT_TRUE(ExternalAssets::resourceDownloadingCb().empty());
    // Kept on disk as it came, under the data folder's "resources".
    EXPECT_EQ(engine::FileSystem::ReadFile((clientData / "resources/cards/card 1.png").string()),
              png);

    // From memory from now on, without the server.
    StopServing(path);
    BytesAnswer third;
    ExternalAssets::GetResourceData(path, third.Callback(), true);
    // There is no Pump before this check, so the callback has to have run inside the call.
    EXPECT_EQ(third.calls, 1);
    EXPECT_EQ(third.bytes, first.bytes);
    EXPECT_TRUE(Idle());
}

// What is kept depends on how the download began, not on who joined it later: the prefetch leaves
// the bytes on disk only, while the picture request keeps its decoded picture in memory.
TEST_F(ExternalAssetsDownloadTest, PrefetchThenPictureRequestIsAnsweredWhenTheDownloadEnds) {
    const std::string path = "/cards/2.png";
    Serve(path, Png(4, 5, {200, 0, 0, 255}));

    // No callback and false: the caller wants the file on disk, without an answer and without the
    // bytes held in memory.
    ExternalAssets::GetResourceData(path, nullptr, false);
    int answers = 0;
    ExternalAssets::TexturePtr picture;
    ExternalAssets::GetResourceImage(
        path,
        [&](ExternalAssets::TexturePtr t) {
            ++answers;
            picture = std::move(t);
        },
        true);
    // Still one, because the picture request waits for the prefetch instead of fetching the file
    // again.
    EXPECT_EQ(engine::HttpClient::ActiveCount(), 1u);
    ASSERT_TRUE(Pump([&] { return answers > 0; }));
    ASSERT_TRUE(picture);
    // The sides differ, 4 by 5, so that swapped width and height would show.
    EXPECT_EQ(picture->GetWidth(), 4);
    EXPECT_EQ(picture->GetHeight(), 5);
    EXPECT_FALSE(picture->HasError());
    // The download was a prefetch: on disk, not in memory.
    EXPECT_EQ(StatusOf(path), Status::LOCAL);
    EXPECT_EQ(ExternalAssets::loadedResourceData().count(path), 0u);
    EXPECT_EQ(ExternalAssets::loadedResourceImage().at(path), picture);

    // The kept picture answers at once.
    ExternalAssets::TexturePtr again;
    ExternalAssets::GetResourceImage(
        path, [&](ExternalAssets::TexturePtr t) { again = t; }, true);
    EXPECT_EQ(again, picture);

    // The next process reads it from disk, even with the server gone.
    StopServing(path);
    // Reset forgets statuses and loaded data but leaves the disk alone, which makes it stand in
    // for a restart.
    ExternalAssets::Reset();
    BytesAnswer fromDisk;
    ExternalAssets::GetResourceData(path, fromDisk.Callback(), true);
    EXPECT_EQ(fromDisk.calls, 1);
    ASSERT_TRUE(fromDisk.bytes);
    // Asking with true brings the bytes into memory, hence LOADED; the same file asked for with
    // false stops at LOCAL further down.
    EXPECT_EQ(StatusOf(path), Status::LOADED);
    EXPECT_TRUE(Idle());

    // A prefetch of what is on disk only notes it.
    ExternalAssets::Reset();
    ExternalAssets::GetResourceData(path, nullptr, false);
    EXPECT_EQ(StatusOf(path), Status::LOCAL);
    EXPECT_TRUE(Idle());
}

// The failure is recorded by path and then settles later requests for data and for pictures, so a
// missing file costs one trip to the server.
TEST_F(ExternalAssetsDownloadTest, AFailedResourceStaysFailedForTheProcess) {
    const std::string path = "/cards/missing.png";
    BytesAnswer first;
    ExternalAssets::GetResourceData(path, first.Callback(), true);
    ASSERT_TRUE(Pump([&] { return first.calls > 0; }));
    EXPECT_FALSE(first.bytes);
    EXPECT_EQ(StatusOf(path), Status::FAILED);
    // Matched by its start only, which leaves the wording after the colon open. The count of 1
    // also rules out a silent retry.
    EXPECT_EQ(CountClientLogStartingWith("GET " + base + "/resources/cards/missing.png: "), 1);
    // A failed download may leave no file behind, or the next process would read it as a cached
    // copy.
    EXPECT_FALSE(std::filesystem::exists(clientData / "resources/cards/missing.png"));

    // Even once the server has it, this process answers null at once.
    Serve(path, Png(1, 1, {}));
    BytesAnswer second;
    ExternalAssets::GetResourceData(path, second.Callback(), true);
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.bytes);
    EXPECT_TRUE(Idle());

    int pictures = 0;
    // This is the first picture request for the path, yet it is answered with null inside the
    // call, as the failure is already known.
    ExternalAssets::GetResourceImage(
        path,
        [&](ExternalAssets::TexturePtr t) {
            ++pictures;
            EXPECT_FALSE(t);
        },
        true);
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(Idle());
}

// The server has the file, but both routes answer without asking it: GetResourceData with null,
// Get with the default it was given.
TEST_F(ExternalAssetsDownloadTest, OfflineModeAnswersNullAtOnce) {
    const std::string path = "/cards/3.png";
    Serve(path, Png(1, 1, {}));
    // Offline mode needs a session.
    Server::SetToken("sessao");
    Server::SetOfflineMode(true);

    BytesAnswer resource;
    ExternalAssets::GetResourceData(path, resource.Callback(), true);
    EXPECT_EQ(resource.calls, 1);
    EXPECT_FALSE(resource.bytes);
    // FAILED and not OFF: an offline answer is recorded just as a failed download is.
    EXPECT_EQ(StatusOf(path), Status::FAILED);

    int pictures = 0;
    auto def = engine::Picture(2, 2, {1, 2, 3, 255}).ToTexture("def");
    ExternalAssets::Get(
        base + "/resources/cards/3.png",
        [&](ExternalAssets::TexturePtr t) {
            ++pictures;
            EXPECT_EQ(t, def);
        },
        def);
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(Idle());
}

// A resource path also names a file in the disk cache, so a bad one is turned down before a
// request starts or a folder is made.
TEST_F(ExternalAssetsDownloadTest, PathsThatLeaveTheCacheAreRefused) {
    // In turn: no leading slash, a bare slash, parent steps at the start and further in, an empty
    // segment, a single-dot segment, a backslash, a line break, and the empty path.
    for (const char* path : {"cards/1.png", "/", "/../secret", "/cards/../../x", "/a//b", "/a/./b",
                             "/a\\b", "/a\nb", ""}) {
        SCOPED_TRACE(path);
        BytesAnswer answer;
        ExternalAssets::GetResourceData(path, answer.Callback(), true);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_FALSE(answer.bytes);
        EXPECT_TRUE(Idle());
    }
    EXPECT_FALSE(std::filesystem::exists(clientData / "resources"));
    // Dots are refused only as whole segments, so "/..a/b.." and "/.hidden" pass, and so does a
    // blank inside a name.
    for (const char* path : {"/x", "/cards/1.png", "/a/b c/d.png", "/..a/b..", "/.hidden"}) {
        EXPECT_TRUE(ExternalAssets::IsValidResourcePath(path)) << path;
    }
}

// Get keeps pictures in memory under their full address and writes nothing to disk, even when the
// address lies under /resources.
TEST_F(ExternalAssetsDownloadTest, PicturesByAddressAreCachedInMemory) {
    Serve("/p/a.png", Png(2, 3, {255, 0, 0, 255}));
    const std::string url = base + "/resources/p/a.png";
    std::vector<ExternalAssets::TexturePtr> got;
    // One callback serves all the requests: the size of got tells how many answers have come, the
    // index which one is meant.
    auto collect = [&](ExternalAssets::TexturePtr t) { got.push_back(std::move(t)); };
    ExternalAssets::Get(url, collect);
    ASSERT_TRUE(Pump([&] { return got.size() == 1; }));
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->GetWidth(), 2);
    ExternalAssets::Get(url, collect);
    // Nothing was pumped since the call, so the second answer came from memory at once. The
    // assertion also guards the index on the next line.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], got[0]);
    EXPECT_TRUE(Idle());
    // Nothing of it on disk.
    EXPECT_FALSE(std::filesystem::exists(clientData / "resources"));

    // Undecodable bytes still give a picture.
    Serve("/p/text.png", "not a picture");
    ExternalAssets::Get(base + "/resources/p/text.png", collect);
    ASSERT_TRUE(Pump([&] { return got.size() == 3; }));
    ASSERT_TRUE(got[2]);
    // The answer is a texture with its error flag set, not null, so a caller has to ask HasError
    // to tell it from a real picture.
    EXPECT_TRUE(got[2]->HasError());
}

// The pictures differ in width, so the width on show tells what won: 1 for the default, 2 for
// a.png, 3 for b.png.
class SetImgUrlTest : public ExternalAssetsDownloadTest {
  protected:
    void SetUp() override {
        // Goes first because Serve, further down, writes into the content folder named by the base
        // fixture's settings.
        ExternalAssetsDownloadTest::SetUp();
        engine::Scene* scene = engine::World::CreateScene("Main");
        image = scene->CreateObject("Thumb")->AddComponent<engine::RawImage>();
        def = engine::Picture(1, 1, {9, 9, 9, 255}).ToTexture("default");
        Serve("/a.png", Png(2, 2, {255, 0, 0, 255}));
        Serve("/b.png", Png(3, 3, {0, 0, 255, 255}));
    }
    // An idle client is not enough: an entry left in imgLoadingCheck means that an element still
    // waits for its address.
    bool Settled() const { return Idle() && GlobalPictures::imgLoadingCheck().empty(); }
    // 0 stands for no texture at all, a width that none of the pictures used here has.
    int ShownWidth() const { return image->GetTexture() ? image->GetTexture()->GetWidth() : 0; }

    // Borrowed from the scene. It dangles once its object is destroyed, so the test that does this
    // sets it to null.
    engine::RawImage* image = nullptr;
    ExternalAssets::TexturePtr def;
};

// The order is forced, not left to chance: B is answered from memory while A is still downloading,
// so A's answer comes last and has to be dropped.
TEST_F(SetImgUrlTest, TheLastAddressWinsWhenTheFirstArrivesLast) {
    // B is known already, so it is shown before A's download ends.
    int primed = 0;
    // Uses the full address that "/b.png" leads to, so SetImgUrl finds the picture under the same
    // key.
    ExternalAssets::Get(base + "/resources/b.png", [&](ExternalAssets::TexturePtr) { ++primed; });
    ASSERT_TRUE(Pump([&] { return primed == 1; }));

    GlobalPictures::SetImgUrl(image, "/a.png", def);
    EXPECT_EQ(image->GetTexture(), def);
    GlobalPictures::SetImgUrl(image, "/b.png", def);
    EXPECT_EQ(ShownWidth(), 3);
    ASSERT_FALSE(Idle());  // A still on its way
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    // A, 2 wide, has arrived by now; still seeing 3 means that its late answer did not reach the
    // element.
    EXPECT_EQ(ShownWidth(), 3);
    // A was cached all the same, for the next element that asks.
    EXPECT_EQ(ExternalAssets::loadedTextures().count(base + "/resources/a.png"), 1u);
}

// Either download may end first here, so the test checks only the state after both.
TEST_F(SetImgUrlTest, TheLastAddressWinsWhenBothDownload) {
    GlobalPictures::SetImgUrl(image, "/a.png", def);
    GlobalPictures::SetImgUrl(image, "/b.png", def);
    // Two at once: the new address does not cancel the download of the old one.
    EXPECT_EQ(engine::HttpClient::ActiveCount(), 2u);
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    EXPECT_EQ(ShownWidth(), 3);
}

TEST_F(SetImgUrlTest, TheSameAddressTwiceDownloadsOnce) {
    GlobalPictures::SetImgUrl(image, "/a.png", def);
    GlobalPictures::SetImgUrl(image, "/a.png", def);
    EXPECT_EQ(engine::HttpClient::ActiveCount(), 1u);
    EXPECT_EQ(image->GetTexture(), def);
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    // The repeated request must not make the first one count as outdated, or the default would
    // stay on show.
    EXPECT_EQ(ShownWidth(), 2);
}

// Covers no address, an empty address and a download that fails.
TEST_F(SetImgUrlTest, NoAddressOrAFailureKeepsTheDefault) {
    // No address after A: the default stays even when A arrives afterwards.
    GlobalPictures::SetImgUrl(image, "/a.png", def);
    GlobalPictures::SetImgUrl(image, std::nullopt, def);
    EXPECT_EQ(image->GetTexture(), def);
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    EXPECT_EQ(image->GetTexture(), def);
    GlobalPictures::SetImgUrl(image, "", def);
    EXPECT_EQ(image->GetTexture(), def);
    EXPECT_TRUE(Idle());

    // A fresh element in another scene, so that nothing left over from A can affect the result.
    engine::RawImage* other =
        engine::World::CreateScene("Other")->CreateObject("T")->AddComponent<engine::RawImage>();
    GlobalPictures::SetImgUrl(other, "/missing.png", def);
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    EXPECT_EQ(other->GetTexture(), def);
    // A failure has to remove the element's entry too, or the element would count as loading for
    // good.
    EXPECT_EQ(GlobalPictures::imgLoadingCheck().count(other->GetInstanceId()), 0u);
}

TEST_F(SetImgUrlTest, AnElementDestroyedMeanwhileIsLeftAlone) {
    GlobalPictures::SetImgUrl(image, "/a.png", def);
    // Read before the object goes, since image may not be used afterwards; imgLoadingCheck is
    // keyed by this id.
    const auto id = image->GetInstanceId();
    engine::Object::DestroyImmediate(image->GetGameObject());
    image = nullptr;
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    EXPECT_EQ(GlobalPictures::imgLoadingCheck().count(id), 0u);
}

}  // namespace
}  // namespace vorn::test
