/*
 * Parses outside text into Json after a linear scan of its nesting, and writes Json back as text.
 */
#include "server/api/JsonText.h"

namespace server {

namespace {
// Counts open brackets outside strings, so "[[" within quotes adds nothing; with a limit of 2, [[[
// stops at the third bracket.
bool NestsTooDeep(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // depth is unsigned, so a stray closer must not take it below 0; the parser refuses
            // such text later.
            --depth;
        }
    }
    return false;
}
}  // namespace

std::optional<Json> JsonText::Parse(std::string_view text) {
    if (NestsTooDeep(text, kMaxDepth)) return std::nullopt;
    auto value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string JsonText::Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace server
