#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/picture/Texture.h"

namespace vorn {

// Pictures and files that live on the server. Server resources ("/cards/3.png")
// are downloaded once per device into the "resources" folder of the data
// folder and read from there afterwards, also offline; pictures by full
// address (user thumbnails) are kept in memory only. Each resource is
// downloaded at most once at a time: callers asking while it downloads wait
// for the same answer. A resource that failed stays failed for the process.
//
// Main thread only; answers arrive from the HTTP client's update, or at once
// when they are known (memory, disk, offline mode).
class ExternalAssets {
  public:
    enum class ResourceStatus : std::int32_t {
        OFF = 0,          // not asked for yet in this process
        DOWNLOADING = 1,  // being downloaded
        LOCAL = 2,        // on disk, not in memory
        FAILED = 3,       // download or read failed; for the rest of the process
        LOADED = 4,       // in memory
    };

    // File contents; null when there are none.
    using Bytes = std::shared_ptr<const std::string>;
    using TexturePtr = std::shared_ptr<const engine::Texture>;
    using BytesCallback = std::function<void(Bytes)>;
    using TextureCallback = std::function<void(TexturePtr)>;
    template <class V>
    using PathMap = std::map<std::string, V, std::less<>>;

    // Seconds a picture download may take.
    static constexpr double DOWNLOAD_TIMEOUT = 30;

    static PathMap<ResourceStatus>& resourceStatus();
    static PathMap<std::vector<BytesCallback>>& resourceDownloadingCb();
    static PathMap<Bytes>& loadedResourceData();
    static PathMap<TexturePtr>& loadedResourceImage();
    static PathMap<TexturePtr>& loadedTextures();

    // The bytes of the server resource `path` (from memory, disk or the
    // server); `cb` may be null. With `loadToMemory` off the bytes are not
    // kept in memory (a prefetch fills the disk cache only).
    static void GetResourceData(const std::string& path, BytesCallback cb, bool loadToMemory);
    // The resource decoded as a picture (null when no bytes were obtained),
    // kept under `path` when `saveConverted` is set.
    static void GetResourceImage(const std::string& path, TextureCallback cb, bool saveConverted);
    // A picture by full address, cached in memory only; `def` when the
    // download failed.
    static void Get(const std::string& url, TextureCallback cb, TexturePtr def = nullptr);
    // PNG or JPEG bytes as a new picture; null bytes give `def`. Undecodable
    // bytes give the engine's placeholder picture.
    static TexturePtr Convert(const Bytes& data, TexturePtr def, std::string name = "");
    // Downloads `url`, saves what arrives to the file `path`, answers the bytes.
    static void GetnSave(const std::string& url, const std::string& path, BytesCallback cb);
    // One GET; null on failure, and at once in offline mode.
    static void GET(const std::string& url, BytesCallback cb);
    // Writes the file (creating its folder) atomically; errors are logged.
    static void Save(const std::string& path, const Bytes& data);
    // The file's bytes, or null when it does not exist or cannot be read.
    static Bytes Local(const std::string& path);

    // Whether `path` is a resource path the cache can hold: starts with "/",
    // no empty, "." or ".." segment, no backslash or control character.
    static bool IsValidResourcePath(std::string_view path);
    // Where a resource lives on disk and on the server.
    static std::string ResourceFile(std::string_view path);
    static std::string ResourceURL(std::string_view path);

    // What the cache asks of the server client, which sits above it: the
    // address server resources are fetched from, and whether the app is
    // offline (then every download answers null at once). Set once at
    // start-up; until then the address is empty and the app is online.
    struct ServerLink {
        std::function<std::string()> serverURL;
        std::function<bool()> offlineMode;
    };
    static void Link(ServerLink link);

    // Back to the start state: every map empty (files on disk stay).
    static void Reset();

  private:
    static void FinishDownload(const std::string& path, bool loadToMemory, const Bytes& bytes);
};

}  // namespace vorn
