#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/core/ExternalAssets.h"
#include "client/core/GameStaticData.h"
#include "client/data/JSON.h"
#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "engine/picture/Picture.h"
#include "engine/picture/Texture.h"
#include "tests/client/core/GlobalTestBase.h"

namespace vorn::test {

// The catalog without a network: offline, so that a picture nobody
// announced fails at once, while the pictures a test announces with
// Pending() wait in the asset cache until the test delivers them, in the
// order it chooses. The clock reads NOW.
class CatalogTest : public GlobalTest {
  public:
    static constexpr std::int64_t NOW = 1'750'000'000'000;

    // PNG bytes of a w x h picture: the size tells pictures apart.
    static ExternalAssets::Bytes Png(int w, int h) {
        const auto texture = engine::Texture::FromPixels(
            w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 200));
        return std::make_shared<const std::string>(
            engine::Picture::FromTexture(*texture).EncodePng());
    }
    static int WidthOf(const ServerCatalog::SpritePtr& sprite) {
        return sprite ? sprite->GetTexture()->GetWidth() : -1;
    }

  protected:
    void SetUp() override {
        GlobalTest::SetUp();
        clock->SetUtcMilliseconds(NOW);
        // Offline mode needs a session.
        Server::SetToken("sessao");
        Server::SetOfflineMode(true);
        GameStaticData::SetWhiteTex(
            engine::Texture::FromPixels(2, 2, std::vector<std::uint8_t>(16, 255), "white"));
    }
    void TearDown() override { GlobalTest::TearDown(); }

    // These resources are being downloaded: whoever asks waits for Deliver.
    static void Pending(std::initializer_list<const char*> paths) {
        for (const char* path : paths) {
            ExternalAssets::resourceStatus()[path] = ExternalAssets::ResourceStatus::DOWNLOADING;
        }
    }
    // The download of `path` ends with `bytes` (null: it failed); returns
    // how many callers were waiting.
    static std::size_t Deliver(const std::string& path, const ExternalAssets::Bytes& bytes) {
        std::vector<ExternalAssets::BytesCallback> waiting =
            std::move(ExternalAssets::resourceDownloadingCb()[path]);
        ExternalAssets::resourceDownloadingCb().erase(path);
        ExternalAssets::resourceStatus()[path] =
            bytes ? ExternalAssets::ResourceStatus::LOADED : ExternalAssets::ResourceStatus::FAILED;
        if (bytes) ExternalAssets::loadedResourceData()[path] = bytes;
        for (const auto& cb : waiting) cb(bytes);
        return waiting.size();
    }
    static bool Asked(const std::string& path) {
        return ExternalAssets::resourceStatus().contains(path);
    }
    static bool IsBlank(const ServerCatalog::SpritePtr& sprite) {
        return sprite && sprite == ServerCatalog::BlankSprite() &&
               sprite->GetTexture() == GameStaticData::whiteTex();
    }
    int InfoCount(const std::string& line) const {
        int n = 0;
        for (const auto& message : infos) n += message == line;
        return n;
    }
};

}  // namespace vorn::test
