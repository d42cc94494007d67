/*
 * Fetches server resources and pictures, keeping them in memory and, for resources, also in a
 * folder under the data folder. GetResourceData drives a status per path: it answers from memory,
 * then from the file, and otherwise downloads through GetnSave and GET, after which FinishDownload
 * sets the status and answers those waiting. GetResourceImage adds texture conversion on top of
 * that. Get is a separate route for arbitrary addresses, with a memory cache only. The maps are
 * shared by the whole process and emptied by Reset.
 */
#include "client/core/ExternalAssets.h"

#include <filesystem>
#include <utility>

#include "engine/net/HttpClient.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct ExternalAssetsState {
    ExternalAssets::PathMap<ExternalAssets::ResourceStatus> resourceStatus;
    // Callbacks waiting for a path that is DOWNLOADING. FinishDownload removes the entry before it
    // answers them.
    ExternalAssets::PathMap<std::vector<ExternalAssets::BytesCallback>> resourceDownloadingCb;
    ExternalAssets::PathMap<ExternalAssets::Bytes> loadedResourceData;
    ExternalAssets::PathMap<ExternalAssets::TexturePtr> loadedResourceImage;
    ExternalAssets::PathMap<ExternalAssets::TexturePtr> loadedTextures;
};
ExternalAssetsState state;

constexpr const char* kResourcesFolder = "/resources";

// Kept outside the state, so Reset leaves the link in place. Either function may be unset: the
// server address is then empty and the app counts as online.
ExternalAssets::ServerLink serverLink;

std::string ServerURL() {
    return serverLink.serverURL ? serverLink.serverURL() : std::string();
}

bool OfflineMode() {
    return serverLink.offlineMode && serverLink.offlineMode();
}

bool Unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// The path as it goes into an address: every byte but the unreserved ones
// and "/" percent-encoded, so names with spaces or accents reach the server
// as written.
std::string EncodePath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Working on unsigned bytes keeps the shift below from giving a negative index. A space (0x20)
    // becomes "%20", and an "é" stored as the UTF-8 bytes C3 A9 becomes "%C3%A9".
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

void Answer(const ExternalAssets::BytesCallback& cb, const ExternalAssets::Bytes& bytes) {
    if (cb) cb(bytes);
}

}  // namespace

// ----- Paths -------------------------------------------------------------

bool ExternalAssets::IsValidResourcePath(std::string_view path) {
    // The shortest valid path is "/" and one character. Control characters and backslashes are
    // refused next, the latter because some platforms treat them as separators.
    if (path.size() < 2 || path.front() != '/') return false;
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    }
    // Every segment after the leading "/" must be a plain name.
    std::string_view rest = path.substr(1);
    while (true) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // An empty segment comes from "//" or a trailing "/". "/a/../b" fails at its second
        // segment, so a valid path cannot climb out of the resources folder, while "/a/..b"
        // passes.
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest = rest.substr(slash + 1);
    }
}

std::string ExternalAssets::ResourceFile(std::string_view path) {
    return engine::DataFolder::GetPath() + kResourcesFolder + std::string(path);
}

std::string ExternalAssets::ResourceURL(std::string_view path) {
    return ServerURL() + kResourcesFolder + EncodePath(path);
}

// ----- Server resources ----------------------------------------------------

void ExternalAssets::GetResourceData(const std::string& path, BytesCallback cb, bool loadToMemory) {
    // A path that could leave the cache folder is refused like a failed one.
    if (!IsValidResourcePath(path)) {
        engine::Log::Error("GetResourceData: invalid resource path " + path);
        Answer(cb, nullptr);
        return;
    }
    ResourceStatus& status =
        state.resourceStatus.try_emplace(path, ResourceStatus::OFF).first->second;
    switch (status) {
        // A failure is remembered: the path is not tried again while this status stands, and Reset
        // clears it.
        case ResourceStatus::FAILED:
            Answer(cb, nullptr);
            return;
        case ResourceStatus::LOADED:
            Answer(cb, state.loadedResourceData[path]);
            return;
        case ResourceStatus::DOWNLOADING:
            // Joins the transfer already under way instead of starting another. The loadToMemory
            // of the request that started it decides whether the bytes are kept.
            if (cb) state.resourceDownloadingCb[path].push_back(std::move(cb));
            return;
        case ResourceStatus::OFF:
        // LOCAL means the file was on disk but its bytes were not kept, so the file is looked up
        // again below. A call with loadToMemory can then raise the status to LOADED.
        case ResourceStatus::LOCAL:
            break;
    }

    const std::string file = ResourceFile(path);
    if (!engine::FileSystem::Exists(file)) {
        // Status and waiting list are set before the transfer starts, so a request made meanwhile
        // joins it. Without a callback the download still runs and fills the cache.
        status = ResourceStatus::DOWNLOADING;
        if (cb) state.resourceDownloadingCb[path].push_back(std::move(cb));
        // May answer at once (offline mode): the waiting list is already set.
        GetnSave(ResourceURL(path), file,
                 [path, loadToMemory](Bytes bytes) { FinishDownload(path, loadToMemory, bytes); });
        return;
    }
    if (!loadToMemory) {
        status = ResourceStatus::LOCAL;
        // A caller that asked for the bytes still gets them, without keeping them.
        if (cb) {
            Bytes bytes = Local(file);
            // The status is corrected before the callback runs, so a callback that asks again sees
            // FAILED.
            if (!bytes) state.resourceStatus[path] = ResourceStatus::FAILED;
            cb(bytes);
        }
        return;
    }
    // Status and bytes are stored before the answer, so a repeated request from within the
    // callback is served from memory.
    Bytes bytes = Local(file);
    if (bytes) {
        state.loadedResourceData[path] = bytes;
        status = ResourceStatus::LOADED;
    } else {
        status = ResourceStatus::FAILED;
    }
    Answer(cb, bytes);
}

void ExternalAssets::FinishDownload(const std::string& path, bool loadToMemory,
                                    const Bytes& bytes) {
    // Missing bytes mean the transfer failed or the app is offline. The status is settled in each
    // branch before any callback runs.
    if (!bytes) {
        state.resourceStatus[path] = ResourceStatus::FAILED;
    } else if (loadToMemory) {
        state.loadedResourceData[path] = bytes;
        state.resourceStatus[path] = ResourceStatus::LOADED;
    } else {
        state.resourceStatus[path] = ResourceStatus::LOCAL;
    }
    // Taken out first: a callback may ask for the same resource again.
    std::vector<BytesCallback> waiting;
    if (auto it = state.resourceDownloadingCb.find(path); it != state.resourceDownloadingCb.end()) {
        waiting = std::move(it->second);
        state.resourceDownloadingCb.erase(it);
    }
    for (const BytesCallback& cb : waiting) Answer(cb, bytes);
}

void ExternalAssets::GetResourceImage(const std::string& path, TextureCallback cb,
                                      bool saveConverted) {
    if (auto it = state.loadedResourceImage.find(path); it != state.loadedResourceImage.end()) {
        if (cb) cb(it->second);
        return;
    }
    // Asks with loadToMemory, so the raw bytes are normally kept as well and a later conversion
    // needs no new transfer.
    GetResourceData(
        path,
        [path, cb = std::move(cb), saveConverted](Bytes bytes) {
            TexturePtr texture = bytes ? Convert(bytes, nullptr, path) : nullptr;
            // Only a real texture is stored. After a failed conversion the next call goes through
            // GetResourceData again.
            if (saveConverted && texture) state.loadedResourceImage[path] = texture;
            if (cb) cb(texture);
        },
        true);
}

// ----- Pictures by address -----------------------------------------------------

void ExternalAssets::Get(const std::string& url, TextureCallback cb, TexturePtr def) {
    if (auto it = state.loadedTextures.find(url); it != state.loadedTextures.end()) {
        if (cb) cb(it->second);
        return;
    }
    GET(url, [url, cb = std::move(cb), def = std::move(def)](Bytes bytes) {
        // def stands in only when no bytes arrived; it is not passed on to Convert for bytes that
        // do not give a picture.
        TexturePtr texture = bytes ? Convert(bytes, nullptr, url) : def;
        if (texture) state.loadedTextures[url] = texture;
        if (cb) cb(texture);
    });
}

ExternalAssets::TexturePtr ExternalAssets::Convert(const Bytes& data, TexturePtr def,
                                                   std::string name) {
    // def covers missing data only. Whatever FromBytes returns for existing data is handed on
    // unchanged.
    if (!data) return def;
    return engine::Texture::FromBytes(*data, std::move(name));
}

// ----- Transfers and files -----------------------------------------------------

void ExternalAssets::GetnSave(const std::string& url, const std::string& path, BytesCallback cb) {
    GET(url, [path, cb = std::move(cb)](Bytes bytes) {
        // Saving comes before the answer, so a callback can already find the file. A failed save
        // is only logged, and the callback still gets the bytes.
        if (bytes) Save(path, bytes);
        Answer(cb, bytes);
    });
}

void ExternalAssets::GET(const std::string& url, BytesCallback cb) {
    // Offline, the answer comes before GET returns. For a resource this ends in FAILED, but files
    // already on disk are still served, since GetResourceData gets here only when the file is
    // missing.
    if (OfflineMode()) {
        Answer(cb, nullptr);
        return;
    }
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Get;
    request.url = url;
    request.timeoutSeconds = DOWNLOAD_TIMEOUT;
    engine::HttpClient::Send(std::move(request),
                             [url, cb = std::move(cb)](const engine::HttpResponse& response) {
                                 if (response.IsError()) {
                                     engine::Log::Warning("GET " + url + ": " + response.errorText);
                                     Answer(cb, nullptr);
                                     return;
                                 }
                                 // The body is copied once into an immutable shared string, which
                                 // the memory cache and all waiting callbacks then share.
                                 Answer(cb, std::make_shared<const std::string>(response.body));
                             });
}

void ExternalAssets::Save(const std::string& path, const Bytes& data) {
    if (!data) {
        engine::Log::Error("Nothing to save in: " + path);
        return;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    engine::FileResult result = engine::FileSystem::CreateDirectories(folder);
    // Runs only when the folder exists or could be made, so the single check below reports
    // whichever step failed first.
    if (result) result = engine::FileSystem::WriteFileAtomic(path, *data);
    if (!result) engine::Log::Error("Save " + path + ": " + result.error);
}

ExternalAssets::Bytes ExternalAssets::Local(const std::string& path) {
    // A missing file gives null without a log entry, while a file that exists but cannot be read
    // is logged.
    if (!engine::FileSystem::Exists(path)) return nullptr;
    std::string error;
    std::optional<std::string> bytes = engine::FileSystem::ReadFile(path, &error);
    if (!bytes) {
        engine::Log::Error("Local " + path + ": " + error);
        return nullptr;
    }
    return std::make_shared<const std::string>(std::move(*bytes));
}

void ExternalAssets::Link(ServerLink link) {
    serverLink = std::move(link);
}

void ExternalAssets::Reset() {
    state.resourceStatus.clear();
    // Waiting callbacks are dropped without an answer. A transfer still running finds no list when
    // it ends, but FinishDownload still records its status.
    state.resourceDownloadingCb.clear();
    state.loadedResourceData.clear();
    state.loadedResourceImage.clear();
    state.loadedTextures.clear();
}

ExternalAssets::PathMap<ExternalAssets::ResourceStatus>& ExternalAssets::resourceStatus() {
    return state.resourceStatus;
}

ExternalAssets::PathMap<std::vector<ExternalAssets::BytesCallback>>&
ExternalAssets::resourceDownloadingCb() {
    return state.resourceDownloadingCb;
}

ExternalAssets::PathMap<ExternalAssets::Bytes>& ExternalAssets::loadedResourceData() {
    return state.loadedResourceData;
}

ExternalAssets::PathMap<ExternalAssets::TexturePtr>& ExternalAssets::loadedResourceImage() {
    return state.loadedResourceImage;
}

ExternalAssets::PathMap<ExternalAssets::TexturePtr>& ExternalAssets::loadedTextures() {
    return state.loadedTextures;
}

}  // namespace vorn
