/*
 * Keeps named JSON documents in memory and in scrambled .sav files. Get finds a document in the
 * registry or builds and loads one; a change of its data sets needSaving through a callback, and
 * CheckAllNeedsSaving later writes the marked ones. Save clears the mark only after a successful
 * write, so a failed one is tried again at the next check. Storages must keep their address while
 * registered, because the callback and Get's callers hold raw pointers.
 */
#include "client/data/LocalStorage.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "client/data/Scramble.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

// The state behind the accessors of the same names.
struct LocalStorageState {
    // Reading and writing both use the current value, so it has to be in place before the first
    // Get loads a file.
    int scrambleBits = 3;
};
LocalStorageState state;

}  // namespace

int LocalStorage::scrambleBits() {
    return state.scrambleBits;
}

void LocalStorage::SetScrambleBits(int bits) {
    state.scrambleBits = bits;
}

std::map<std::string, std::unique_ptr<LocalStorage>, std::less<>>& LocalStorage::openStorages() {
    static std::map<std::string, std::unique_ptr<LocalStorage>, std::less<>> storages;
    return storages;
}

std::string LocalStorage::Folder() {
    return engine::DataFolder::GetPath();
}

// An open document is returned whatever createIfNotExists says. One that did not load is dropped
// unregistered, so a later call can still create it.
LocalStorage* LocalStorage::Get(const std::string& fn, bool createIfNotExists) {
    auto& storages = openStorages();
    if (auto it = storages.find(fn); it != storages.end()) return it->second.get();
    auto storage = std::make_unique<LocalStorage>(fn, createIfNotExists);
    if (!storage->loaded) return nullptr;
    LocalStorage* raw = storage.get();
    storages.emplace(fn, std::move(storage));
    return raw;
}

// filePath is built from the member filename, as fn has been moved from by then; filename must
// stay declared before it.
LocalStorage::LocalStorage(std::string fn, bool createIfNotExists)
    : filename(std::move(fn)), filePath(Folder() + "/" + filename + ".sav") {
    std::error_code ec;
    if (fs::exists(filePath, ec) || createIfNotExists) {
        engine::Log::Info("LocalStorage :" + filePath);
        Load();
    }
}

// Needed again whenever data is replaced by a new document.
void LocalStorage::AttachCallback() {
    data.SetAfterUpdate([this] { UpdateJSON(); });
}

void LocalStorage::Load() {
    std::error_code ec;
    // A new document is written as {} first, so that the read below finds a file.
    if (!fs::exists(filePath, ec)) Save(false, true);
    std::string text = ReadCrypto(filePath);
    data = JSON::Parse(text);
    if (!data.IsMap() && !text.empty()) {
        // Keep what could not be read for support to look at, and go on with
        // an empty document so that later writes are not lost as well.
        std::string aside = filePath + ".bad";
        engine::Log::Error("LocalStorage: " + filePath + " is not a JSON object; kept as " + aside);
        // With ec a failed copy does not stop the load.
        fs::copy_file(filePath, aside, fs::copy_options::overwrite_existing, ec);
        data = JSON::Parse("{}");
    } else if (!data.IsMap()) {
        data = JSON::Parse("{}");
    }
    AttachCallback();
    loaded = true;
}

void LocalStorage::UpdateJSON() {
    needSaving = true;
}

void LocalStorage::Save(bool /*generateJson*/, bool first) {
    if (first) {
        data = JSON::Parse("{}");
        AttachCallback();
    }
    WriteCrypto(filePath, data.ToString());
    needSaving = false;
}

void LocalStorage::CheckNeedsSaving() {
    if (needSaving) Save(false, false);
}

bool LocalStorage::TrySave(const char* what) {
    try {
        Save();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(what) + ": could not save " + filename + ": " + e.what());
        return false;
    }
}

void LocalStorage::CheckAllNeedsSaving() {
    for (auto& [name, storage] : openStorages()) {
        if (!storage->needSaving) continue;
        // Caught per document, so one failed write does not keep the others from being saved.
        try {
            storage->Save(false, false);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("ERROR CheckAllNeedsSaving :") + e.what());
        }
    }
}

LocalStorage* LocalStorage::Clear() {
    Save(false, true);
    return this;
}

void LocalStorage::ClearAllStorage() {
    engine::Log::Warning("ClearAllStorage");
    std::error_code ec;
    // Paths are gathered first because removing files during the iteration leaves it open which
    // entries are still seen. Copies ending in .bad stay.
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(Folder(), ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".sav")
            doomed.push_back(entry.path());
    }
    for (const auto& path : doomed) {
        engine::Log::Warning("DELETING: " + path.string());
        fs::remove(path, ec);
    }
}

void LocalStorage::WriteCrypto(const std::string& path, std::string_view text) {
    // Documents are saved at the end of every frame that changed them: the
    // scrambled bytes go into one buffer kept warm for the next save.
    thread_local std::string scrambled;
    ScrambleInto(text, state.scrambleBits, scrambled);
    engine::FileResult result = engine::FileSystem::WriteFileAtomic(path, scrambled);
    if (!result) throw std::runtime_error("cannot write " + path + ": " + result.error);
}

std::string LocalStorage::ReadCrypto(const std::string& path) {
    std::string error;
    std::optional<std::string> bytes = engine::FileSystem::ReadFile(path, &error);
    if (!bytes) throw std::runtime_error("cannot read " + path + ": " + error);
    return Unscramble(*bytes, state.scrambleBits);
}

// Destroys the storages, so pointers from Get are dead afterwards; nothing is saved here.
void LocalStorage::ResetRegistry() {
    openStorages().clear();
}

}  // namespace vorn
