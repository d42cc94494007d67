/*
 * Turns asset references into file paths under one root, and loads sprites, textures, data and
 * scenes through one shared cache. A reference is checked, loses its optional extension and is
 * joined to the root and a folder; the resulting path, with a prefix for the type, is the cache
 * key. The load function runs only on a miss. A bad reference throws AssetError, except in the Has
 * functions, which answer false. Fonts and sounds get only a path here.
 */
#include "engine/assets/Assets.h"

#include <map>

#include "engine/assets/DataAsset.h"
#include "engine/assets/SceneParser.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/picture/AssetError.h"
#include "engine/picture/Texture.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileSystem.h"

#ifndef VORN_ASSETS_DIR
#define VORN_ASSETS_DIR "assets"
#endif

namespace engine {

namespace {

constexpr std::string_view kPngExtension = ".png";
constexpr std::string_view kJsonExtension = ".json";

// Entries of all types share this map as void pointers, so the prefix of a key ("sprite|",
// "texture|") tells which type to cast back to. It matters for pictures: a sprite and its texture
// have the same path.
std::map<std::string, std::shared_ptr<const void>>& Cache() {
    static std::map<std::string, std::shared_ptr<const void>> cache;
    return cache;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test comes first, since the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view WithoutSuffix(std::string_view text, std::string_view suffix) {
    // The result is a view into `text`, which must outlive it. At most one suffix is removed:
    // "ui/box.png" gives "ui/box".
    return EndsWith(text, suffix) ? text.substr(0, text.size() - suffix.size()) : text;
}

SpriteBorder ReadBorder(const SceneFields& fields) {
    if (!fields.Has("border")) return {};
    std::vector<float> values = fields.GetFloatList("border");
    // Four values are read by index below, so Fail must not return.
    if (values.size() != 4) fields.Fail("border", "expected [left, bottom, right, top]");
    return {values[0], values[1], values[2], values[3]};
}

}  // namespace

std::string Assets::GetRoot() {
    std::string root = Config::Get("assets.dir", VORN_ASSETS_DIR);
    // An empty setting counts as none. Trailing slashes go, because callers add their own; a lone
    // "/" stays.
    if (root.empty()) root = VORN_ASSETS_DIR;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

// Runs before a path is built, so that what is joined to the root is a relative path with forward
// slashes. The order counts: front() needs a text that is not empty.
void Assets::CheckReference(std::string_view reference) {
    auto refuse = [&](const char* why) {
        throw AssetError("asset reference \"" + std::string(reference) + "\" " + why);
    };
    if (reference.empty()) refuse("is empty");
    if (reference.front() == '/') refuse("is an absolute path");
    if (reference.find('\\') != std::string_view::npos) refuse("contains a backslash");
    if (reference.find('\0') != std::string_view::npos) refuse("contains a NUL character");
    std::size_t start = 0;
    while (true) {
        std::size_t end = reference.find('/', start);
        // For the last segment `end` is npos and substr stops at the end of the text. "a//b" and
        // "a/" are refused for their empty segment.
        std::string_view segment = reference.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            refuse("has an empty, \".\" or \"..\" segment");
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

std::string Assets::GetFilePath(std::string_view folder, std::string_view reference,
                                std::string_view extension) {
    CheckReference(reference);
    std::string path = GetRoot();
    path += '/';
    path += folder;
    path += '/';
    path += WithoutSuffix(reference, extension);
    path += extension;
    return path;
}

void Assets::RequireFile(const std::string& path, std::string_view kind, std::string_view name) {
    if (!FileSystem::Exists(path)) {
        throw AssetError("missing " + std::string(kind) + " \"" + std::string(name) + "\" (" +
                         path + ")");
    }
}

std::shared_ptr<const void> Assets::GetCached(
    const std::string& key, const std::function<std::shared_ptr<const void>()>& load) {
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // May come back here for another key (a sprite loads its texture), so no iterator from before
    // the call is used after it. If it throws, no entry is made and the next call tries again.
    auto loaded = load();
    cache[key] = loaded;
    return loaded;
}

// ---- Sprites and textures

std::shared_ptr<const Sprite> Assets::GetSprite(std::string_view reference) {
    std::string ref(WithoutSuffix(reference, kPngExtension));
    CheckReference(ref);
    if (ref.find('/') == std::string::npos) {
        throw AssetError("sprite reference \"" + ref + "\" names no set (write \"set/name\")");
    }
    std::string path = GetFilePath("sprites", ref, kPngExtension);
    auto loaded = GetCached("sprite|" + path, [&] {
        RequireFile(path, "sprite", ref);
        // Cached under its own key, so GetTexture callers and the sprite share one picture.
        auto texture = GetTexture(ref);
        SpriteBorder border;
        float pixelsPerUnit = Sprite::kReferencePixelsPerUnit;
        // This side file is optional; without it the border stays at its default and the scale at
        // the reference value.
        std::string metaPath = GetFilePath("sprites", ref, ".sprite.json");
        if (FileSystem::Exists(metaPath)) {
            auto meta = DataAsset::FromFile(metaPath, ref, "sprites/" + ref + ".sprite.json");
            SceneFields fields = meta->GetFields();
            border = ReadBorder(fields);
            pixelsPerUnit = fields.GetFloat("pixelsPerUnit", pixelsPerUnit);
        }
        return std::static_pointer_cast<const void>(
            Sprite::Create(ref, std::move(texture), border, pixelsPerUnit));
    });
    return std::static_pointer_cast<const Sprite>(loaded);
}

std::shared_ptr<const Sprite> Assets::GetSprite(std::string_view set, std::string_view name) {
    // Checked apart, so the error quotes the bad part instead of the joined text.
    CheckReference(set);
    CheckReference(name);
    return GetSprite(std::string(set) + "/" + std::string(name));
}

bool Assets::HasSprite(std::string_view reference) {
    // A malformed reference throws in GetFilePath; here it just means there is no such sprite.
    try {
        std::string ref(WithoutSuffix(reference, kPngExtension));
        return ref.find('/') != std::string::npos &&
               FileSystem::Exists(GetFilePath("sprites", ref, kPngExtension));
    } catch (const AssetError&) {
        return false;
    }
}

std::vector<std::string> Assets::ListSprites(std::string_view set) {
    CheckReference(set);
    std::vector<std::string> names;
    for (const std::string& file :
         FileSystem::ListFiles(GetRoot() + "/sprites/" + std::string(set))) {
        // Drops other files, such as ".sprite.json" ones, and gives names without the set, as the
        // two-argument GetSprite takes them.
        if (EndsWith(file, kPngExtension)) names.emplace_back(WithoutSuffix(file, kPngExtension));
    }
    return names;
}

std::shared_ptr<const Texture> Assets::GetTexture(std::string_view reference) {
    std::string ref(WithoutSuffix(reference, kPngExtension));
    std::string path = GetFilePath("sprites", ref, kPngExtension);
    auto loaded = GetCached("texture|" + path, [&] {
        RequireFile(path, "picture", ref);
        return std::static_pointer_cast<const void>(Texture::FromFile(path, ref));
    });
    return std::static_pointer_cast<const Texture>(loaded);
}

// ---- Fonts, sounds, data

std::string Assets::GetFontPath(std::string_view name) {
    std::string path = GetFilePath("fonts", name, ".ttf");
    RequireFile(path, "font", name);
    return path;
}

bool Assets::HasFont(std::string_view name) {
    try {
        return FileSystem::Exists(GetFilePath("fonts", name, ".ttf"));
    } catch (const AssetError&) {
        return false;
    }
}

std::string Assets::GetSoundPath(std::string_view name) {
    std::string path = GetFilePath("sounds", name, ".wav");
    RequireFile(path, "sound", name);
    return path;
}

std::shared_ptr<const DataAsset> Assets::GetData(std::string_view folder, std::string_view name) {
    CheckReference(folder);
    // "x" and "x.json" give the same path and so the same cache entry.
    std::string path = GetFilePath(folder, name, kJsonExtension);
    auto loaded = GetCached("data|" + path, [&] {
        RequireFile(path, folder, name);
        std::string file = std::string(folder) + "/" +
                           std::string(WithoutSuffix(name, kJsonExtension)) +
                           std::string(kJsonExtension);
        return std::static_pointer_cast<const void>(
            DataAsset::FromFile(path, std::string(name), file));
    });
    return std::static_pointer_cast<const DataAsset>(loaded);
}

// ---- Scenes

std::string Assets::GetSceneFile(std::string_view reference) {
    CheckReference(reference);
    return "scenes/" + std::string(WithoutSuffix(reference, kJsonExtension)) +
           std::string(kJsonExtension);
}

std::string Assets::GetScenePath(std::string_view reference) {
    return GetRoot() + "/" + GetSceneFile(reference);
}

std::shared_ptr<const SceneTemplate> Assets::GetScene(std::string_view reference) {
    // The path serves only as the key; the parser is given the reference.
    std::string path = GetScenePath(reference);
    auto loaded = GetCached("scene|" + path, [&] {
        return std::static_pointer_cast<const void>(
            SceneParser::Parse(std::string(reference), nullptr));
    });
    return std::static_pointer_cast<const SceneTemplate>(loaded);
}

void Assets::Reset() {
    // Assets still held through a shared_ptr live on; the next request for one loads it again.
    Cache().clear();
}

}  // namespace engine
