/*
 * Turns a JSON number or decimal string into an id, and lets Required refuse a call whose field
 * gives none.
 */
#include "server/standings/IdField.h"

#include <string>

#include "server/api/ApiError.h"
#include "server/api/IdText.h"

namespace server {

std::optional<int64_t> IdField::Read(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        // At most 18 nines, which fits int64_t, so the cast cannot overflow.
        if (n >= 1 && n <= 999'999'999'999'999'999ULL) return static_cast<int64_t>(n);
        return std::nullopt;
    }
    // Unsigned values also count as integers in this test, so they had to be handled first. A
    // fraction such as 12.0 passes neither test and is no id.
    if (value.is_number_integer()) {
        const auto n = value.get<int64_t>();
        return n >= 1 ? std::optional<int64_t>(n) : std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    return IdText::Parse(value.get_ref<const std::string&>());
}

int64_t IdField::Required(const Json& fields, const char* name) {
    if (fields.is_object()) {
        const auto it = fields.find(name);
        if (it != fields.end()) {
            if (const auto id = Read(*it)) return *id;
        }
    }
    throw ApiError::MissingField(name);
}

}  // namespace server
