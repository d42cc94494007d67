#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/picture/AssetError.h"

namespace engine {

// What the clip and sound libraries share: assets read once by name from a
// folder of the assets (or one set in code) and kept, names held to the
// assets' reference rule, and a Try form that reports instead of throwing.
// `Error` is the exception the library's reader throws.
template <class T, class Error>
class NamedAssetCache {
  public:
    using Ptr = std::shared_ptr<const T>;

    explicit NamedAssetCache(std::string defaultSubfolder)
        : defaultSubfolder_(std::move(defaultSubfolder)) {}

    // How the library names its assets in messages: "animation clip" and
    // "clip" give `animation clip "x": not a valid clip name`.
    struct Words {
        std::string_view what;
        std::string_view noun;
    };

    // The cached asset, else `read(name)`'s, kept.
    Ptr Load(std::string_view name, Words words, const std::function<Ptr(std::string_view)>& read) {
        auto it = items_.find(name);
        if (it != items_.end()) return it->second;
        if (!IsPlainName(name)) {
            throw Error(std::string(words.what) + " \"" + std::string(name) + "\": not a valid " +
                        std::string(words.noun) + " name");
        }
        Ptr item = read(name);
        items_.emplace(std::string(name), item);
        return item;
    }

    Ptr TryLoad(std::string_view name, std::string* error, Words words,
                const std::function<Ptr(std::string_view)>& read) {
        try {
            return Load(name, words, read);
        } catch (const Error& e) {
            if (error) *error = e.what();
            return nullptr;
        }
    }

    void Add(Ptr item) {
        if (!item) return;
        items_[item->GetName()] = std::move(item);
    }
    bool IsLoaded(std::string_view name) const { return items_.find(name) != items_.end(); }

    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    std::string GetFolder() const {
        return folder_ ? *folder_ : Assets::GetRoot() + "/" + defaultSubfolder_;
    }

    void Reset() {
        items_.clear();
        folder_.reset();
    }

  private:
    // A name from a scene file must stay inside its folder.
    static bool IsPlainName(std::string_view name) {
        try {
            Assets::CheckReference(name);
            return true;
        } catch (const AssetError&) {
            return false;
        }
    }

    std::string defaultSubfolder_;
    std::map<std::string, Ptr, std::less<>> items_;
    std::optional<std::string> folder_;
};

}  // namespace engine
