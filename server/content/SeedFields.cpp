/*
 * Reads JSON files and checks the fields of one object, turning each problem into a SeedError that
 * names its place. The typed accessors go through Get, which demands that the field exists; the
 * stricter text checks build on Text and so also refuse empty strings. Fail ends each failed check
 * by throwing, and the accessors rely on it not returning.
 */
#include "server/content/SeedFields.h"

#include <fstream>
#include <sstream>

#include "server/api/JsonText.h"
#include "server/content/SeedError.h"

namespace server {

namespace {
bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}  // namespace

SeedFields::SeedFields(const Json& object, std::string where)
    : object_(object), where_(std::move(where)) {
    // Checked once here, so the accessors can search by key without testing the kind again.
    if (!object_.is_object()) throw SeedError(where_ + ": not a JSON object");
}

Json SeedFields::ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SeedError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = JsonText::Parse(text.str());
    if (!parsed) throw SeedError(file.string() + ": not valid JSON");
    return std::move(*parsed);
}

void SeedFields::Fail(const std::string& what) const {
    throw SeedError(where_ + ": " + what);
}

const Json& SeedFields::Get(const char* key) const {
    auto it = object_.find(key);
    // A null value counts as missing. The return below is reached only with a valid iterator,
    // because Fail throws.
    if (it == object_.end() || it->is_null()) Fail(std::string("\"") + key + "\" is missing");
    return *it;
}

std::string SeedFields::Text(const char* key) const {
    const Json& value = Get(key);
    // The kind is tested first, since get_ref throws its own error for a value that is not a
    // string.
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        Fail(std::string("\"") + key + "\" must be a text that is not empty");
    }
    return value.get<std::string>();
}

int64_t SeedFields::Int(const char* key) const {
    const Json& value = Get(key);
    // Neither 5.0 nor "5" is accepted for 5.
    if (!value.is_number_integer()) Fail(std::string("\"") + key + "\" must be an integer");
    return value.get<int64_t>();
}

std::optional<int64_t> SeedFields::OptionalInt(const char* key) const {
    auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) return std::nullopt;
    // A value that is present must still be an integer; being optional does not excuse a wrong
    // kind.
    return Int(key);
}

const Json& SeedFields::Array(const char* key) const {
    const Json& value = Get(key);
    if (!value.is_array()) Fail(std::string("\"") + key + "\" must be a list");
    return value;
}

std::string SeedFields::Color(const char* key) const {
    const std::string text = Text(key);
    // "ff8800" passes; "#ff8800" has seven characters and "fff" three, so both fail.
    bool ok = text.size() == 6;
    for (char c : text) ok = ok && IsHex(c);
    if (!ok) Fail(std::string("\"") + key + "\" must be six hexadecimal digits");
    return text;
}

std::string SeedFields::ResourcePath(const char* key) const {
    const std::string text = Text(key);
    // "/a" is the shortest path accepted. Two dots are refused anywhere, even within a name such
    // as "/a..b.png".
    if (text.size() < 2 || text[0] != '/' || text.find("..") != std::string::npos ||
        text.find("//") != std::string::npos || text.find('\\') != std::string::npos) {
        Fail(std::string("\"") + key + "\" must be a path such as \"/cards/1.png\"");
    }
    return text;
}

std::string SeedFields::Url(const char* key) const {
    const std::string text = Text(key);
    // rfind with position 0 looks only at the start of the text. The comparison is exact, so a
    // scheme in capitals is refused.
    if (text.rfind("https://", 0) != 0 && text.rfind("http://", 0) != 0) {
        Fail(std::string("\"") + key + "\" must be an http(s) address");
    }
    return text;
}

std::string SeedFields::OneOf(const char* key, std::initializer_list<const char*> allowed) const {
    const std::string text = Text(key);
    for (const char* option : allowed) {
        // `text` is a std::string, so this compares the characters and not the pointers.
        if (text == option) return text;
    }
    // No return follows, because Fail always throws.
    Fail(std::string("\"") + key + "\" has an unknown value \"" + text + "\"");
}

}  // namespace server
