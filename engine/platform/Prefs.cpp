/*
 * Keeps typed preferences in memory and stores them as a text file of tab-separated lines. The
 * first read or change loads the file through Loaded(); changes only mark the state dirty, and
 * Save() writes the whole set back in one atomic write. SaveIfChanged() suits repeated calls, as
 * it stays quiet after a failed save until a value changes again. The path is fixed at loading, so
 * a new data folder takes effect only after Reset().
 */
#include "engine/platform/Prefs.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// First line of each file; Parse() refuses a file whose first line differs in any way.
constexpr std::string_view kHeader = "vorn-prefs 1";

using Value = std::variant<std::string, int, float>;

struct State {
    // Set on the first access even if reading fails, so the file is tried once and not on every
    // lookup.
    bool loaded = false;
    std::string path;
    // Sorted by key, so equal contents give equal files. std::less<> allows lookups by string_view
    // without building a string.
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
    bool lastSaveFailed = false;
};

State& S() {
    static State state;
    return state;
}

// Keeps tabs and line ends out of keys and texts, because the file format uses them as separators.
// A tab inside a text is written as a backslash and a t. The backslash itself is doubled, so
// Unescape() can tell the two apart.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text is refused.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// Takes the text only if all of it is one number in range: "12" gives 12, while "12x", an empty
// text or an integer too large for the type give nullopt.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Writes one line per entry: a type letter, the escaped key and the value, with tabs between. With
// no entries only the header remains, which Parse() reads back as an empty set.
std::string Serialise(const State& s) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, value] : s.values) {
        char number[64];
        if (const auto* text = std::get_if<std::string>(&value)) {
            out += "s\t" + Escape(key) + '\t' + Escape(*text);
        } else if (const int* i = std::get_if<int>(&value)) {
            auto end = std::to_chars(number, number + sizeof number, *i).ptr;
            out += "i\t" + Escape(key) + '\t' + std::string(number, end);
        } else {
            // Shortest text that reads back as the same float.
            auto end = std::to_chars(number, number + sizeof number, std::get<float>(value)).ptr;
            out += "f\t" + Escape(key) + '\t' + std::string(number, end);
        }
        out += '\n';
    }
    return out;
}

// The entries of a prefs file, or why it cannot be read.
std::variant<std::map<std::string, Value, std::less<>>, std::string> Parse(std::string_view text) {
    std::map<std::string, Value, std::less<>> values;
    std::size_t lineNumber = 0;
    bool sawHeader = false;
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        // Each line must end in a newline, even the last, so a file cut off inside a line is
        // refused and no half value is taken.
        if (eol == std::string_view::npos) return std::string("the last line is cut short");
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol + 1);
        ++lineNumber;
        std::string where = "line " + std::to_string(lineNumber);
        if (!sawHeader) {
            if (line != kHeader) return where + ": not a prefs file";
            sawHeader = true;
            continue;
        }
        std::size_t tab1 = line.find('\t');
        // With no first tab, tab2 becomes npos as well, and the check below catches both cases.
        std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // Exactly two tabs are allowed; those inside keys and texts were escaped, so a third one
        // means damage.
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
            return where + ": expected type, key and value";
        }
        std::string_view type = line.substr(0, tab1);
        auto key = Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1));
        std::string_view raw = line.substr(tab2 + 1);
        if (!key) return where + ": bad escape in the key";
        if (type == "s") {
            auto value = Unescape(raw);
            if (!value) return where + ": bad escape in the text";
            // If a key appears twice, the later line wins, whatever the two types are.
            values[*key] = std::move(*value);
        } else if (type == "i") {
            auto value = ParseNumber<int>(raw);
            if (!value) return where + ": not an integer";
            values[*key] = *value;
        } else if (type == "f") {
            auto value = ParseNumber<float>(raw);
            if (!value) return where + ": not a number";
            values[*key] = *value;
        } else {
            return where + ": unknown type '" + std::string(type) + "'";
        }
    }
    // Only a file of no bytes gets here, since any first line is either the header or an error.
    if (!sawHeader) return std::string("the file is empty");
    return values;
}

// Keeps a damaged file for whoever looks into it, out of the way of the next save.
void SetAside(const std::string& path) {
    std::error_code ec;
    // An earlier ".corrupt" file is replaced. A failed rename is ignored, as the preferences start
    // empty either way.
    std::filesystem::rename(path, path + ".corrupt", ec);
}

// Each access to the values comes through here, so none can miss what is on disk. A missing file
// is normal on a first start and is not logged.
State& Loaded() {
    State& s = S();
    if (s.loaded) return s;
    s.loaded = true;
    s.path = DataFolder::GetFilePath(Prefs::kFileName);
    if (!FileSystem::Exists(s.path)) return s;
    std::string error;
    auto text = FileSystem::ReadFile(s.path, &error);
    if (!text) {
        Log::Error("Prefs: " + error + "; starting with no preferences");
        return s;
    }
    auto parsed = Parse(*text);
    if (auto* why = std::get_if<std::string>(&parsed)) {
        Log::Error("Prefs: " + s.path + " is damaged (" + *why +
                   "); starting with no preferences, the file is kept as " + s.path + ".corrupt");
        SetAside(s.path);
        return s;
    }
    // Index 0 of the result is the map of entries; the error text was ruled out above.
    s.values = std::move(std::get<0>(parsed));
    return s;
}

template <class T>
std::optional<T> Lookup(std::string_view key) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    // A key stored with another type counts as absent: GetInt() on a key set by SetFloat() returns
    // the default and does not convert.
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return std::nullopt;
}

void MarkChanged(State& s) {
    s.dirty = true;
    // A new change lifts the block that a failed save put on SaveIfChanged(), so saving is tried
    // again.
    s.lastSaveFailed = false;
}

void Store(std::string_view key, Value value) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        // Storing 5 over 5 leaves the state unchanged and causes no write. The type counts too:
        // the integer 1 over the float 1 is a change.
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    MarkChanged(s);
}

}  // namespace

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto value = Lookup<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Lookup<int>(key).value_or(defaultValue);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Lookup<float>(key).value_or(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Store(key, std::string(value));
}

void Prefs::SetInt(std::string_view key, int value) {
    Store(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
    // NaN never equals itself, so Store() would see a change each time it was set.
    if (!std::isfinite(value)) {
        Log::Error("Prefs: SetFloat(" + std::string(key) +
                   ") with a value that is not finite, ignored");
        return;
    }
    Store(key, value);
}

bool Prefs::HasKey(std::string_view key) {
    return Loaded().values.contains(key);
}

void Prefs::DeleteKey(std::string_view key) {
    State& s = Loaded();
    auto it = s.values.find(key);
    // Deleting an absent key is no change, so it does not cause a save.
    if (it == s.values.end()) return;
    s.values.erase(it);
    MarkChanged(s);
}

void Prefs::DeleteAll() {
    State& s = Loaded();
    if (s.values.empty()) return;
    s.values.clear();
    MarkChanged(s);
}

bool Prefs::Save() {
    // Uses S() and not Loaded(): when nothing was ever read or set there is nothing to write, and
    // the file need not be opened.
    State& s = S();
    if (!s.loaded || !s.dirty) return true;
    FileResult written = FileSystem::WriteFileAtomic(s.path, Serialise(s));
    if (!written) {
        Log::Error("Prefs: " + written.error);
        // The state stays dirty, so the values are not lost: a direct Save() tries again at once,
        // while SaveIfChanged() waits for the next change.
        s.lastSaveFailed = true;
        return false;
    }
    s.dirty = false;
    s.lastSaveFailed = false;
    return true;
}

void Prefs::SaveIfChanged() {
    State& s = S();
    // Without the second test, a full disk would bring a failed write and a log line on each call.
    if (!s.dirty || s.lastSaveFailed) return;
    Save();
}

bool Prefs::HasUnsavedChanges() {
    return S().dirty;
}

std::string Prefs::GetFilePath() {
    return DataFolder::GetFilePath(kFileName);
}

void Prefs::Reset() {
    // Drops unsaved changes without writing them; the next access loads the file again.
    S() = State{};
}

}  // namespace engine
