/*
 * Opens fonts on demand and keeps them, with the fallback table and glyph cache, in one
 * process-wide state. Get serves one named font from that state, and Resolve calls it along the
 * fallback chain until a font has the glyph. Changing the folder or resetting destroys the fonts,
 * so pointers handed out earlier must not be used afterwards.
 */
#include "engine/text/FontLibrary.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphCache.h"

#ifndef VORN_ASSETS_DIR
#define VORN_ASSETS_DIR "assets"
#endif

namespace engine {

namespace {

struct State {
    std::string folder;  // empty: the default from the settings
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>, std::less<>> fonts;
    // Holds names without sizes: after one failed open, sizes of that name not already open return
    // nullptr until DropFonts clears the set.
    std::set<std::string, std::less<>> failed;
    std::map<std::string, std::string, std::less<>> fallbacks;
    GlyphCache glyphs;

    State() { SetDefaultFallbacks(); }

    // Noto Sans lacks most mathematical signs and DejaVu Sans has them; each
    // family falls back on the other in the same weight.
    void SetDefaultFallbacks() {
        fallbacks.clear();
        fallbacks.emplace(FontLibrary::kUiFont, FontLibrary::kMathFont);
        fallbacks.emplace(FontLibrary::kMathFont, FontLibrary::kUiFont);
        fallbacks.emplace(FontLibrary::kUiBoldFont, FontLibrary::kMathBoldFont);
        fallbacks.emplace(FontLibrary::kMathBoldFont, FontLibrary::kUiBoldFont);
    }

    void DropFonts() {
        glyphs.Clear();  // keyed by font ids, harmless but useless once fonts go
        fonts.clear();
        failed.clear();
    }
};

State& S() {
    // Built on first use, so the default fallbacks are in place before any caller reads them.
    static State state;
    return state;
}

}  // namespace

void FontLibrary::SetFolder(std::string folder) {
    if (S().folder == folder) return;
    S().folder = std::move(folder);
    S().DropFonts();
}

std::string FontLibrary::GetFolder() {
    if (!S().folder.empty()) return S().folder;
    return Config::Get("assets.dir", VORN_ASSETS_DIR) + "/fonts";
}

const Font* FontLibrary::Get(std::string_view name, int size) {
    State& s = S();
    // Clamped before the key is made, so requests for 600 and 512 share one entry.
    size = std::clamp(size, kMinSize, kMaxSize);
    auto key = std::make_pair(std::string(name), size);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second.get();
    if (s.failed.count(name)) return nullptr;

    std::string error;
    auto font =
        Font::Open(GetFolder() + "/" + std::string(name) + ".ttf", std::string(name), size, &error);
    if (!font) {
        Log::Error("FontLibrary: " + error);
        s.failed.emplace(name);
        return nullptr;
    }
    // The map owns the font through a unique_ptr, so the returned address stays the same as more
    // fonts are added.
    return s.fonts.emplace(std::move(key), std::move(font)).first->second.get();
}

const Font* FontLibrary::Resolve(std::string_view name, int size, char32_t codepoint) {
    const Font* first = nullptr;
    std::set<std::string, std::less<>> tried;
    std::string current(name);
    // `tried` ends loops: from NotoSans-Regular the default chain goes to DejaVuSans and back, and
    // the second insert of NotoSans-Regular fails.
    while (!current.empty() && tried.insert(current).second) {
        if (const Font* font = Get(current, size)) {
            if (font->HasGlyph(codepoint)) return font;
            // Remembers the first font that opened, which is a later one in the chain when `name`
            // itself cannot be opened. The result is nullptr only when none opens.
            if (!first) first = font;
        }
        current = GetFallback(current);
    }
    return first;
}

void FontLibrary::SetFallback(std::string_view name, std::string_view fallback) {
    if (fallback.empty()) {
        if (auto it = S().fallbacks.find(name); it != S().fallbacks.end()) S().fallbacks.erase(it);
        return;
    }
    S().fallbacks.insert_or_assign(std::string(name), std::string(fallback));
}

std::string FontLibrary::GetFallback(std::string_view name) {
    auto it = S().fallbacks.find(name);
    return it == S().fallbacks.end() ? std::string() : it->second;
}

GlyphCache& FontLibrary::GetGlyphCache() {
    return S().glyphs;
}

void FontLibrary::Reset() {
    State& s = S();
    s.DropFonts();
    s.folder.clear();
    s.SetDefaultFallbacks();
}

}  // namespace engine
