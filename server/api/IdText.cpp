/*
 * Reads a positive decimal id; the length check comes first because 18 digits stay below the
 * int64_t maximum, so the sum cannot overflow.
 */
#include "server/api/IdText.h"

namespace server {

std::optional<int64_t> IdText::Parse(std::string_view text) {
    if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
    int64_t id = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10 + (c - '0');
    }
    return id >= 1 ? std::optional<int64_t>(id) : std::nullopt;
}

}  // namespace server
