/*
 * Reads typed fields out of a call's JSON object, with every lookup going through Find and every
 * refusal thrown as ApiError::MissingField with the field's name.
 */
#include "server/api/FieldReader.h"

#include <cmath>

#include "server/api/ApiError.h"

namespace server {

// A null field counts as absent, as does any field when the JSON is not an object.
const Json* FieldReader::Find(const char* name) const {
    if (!fields_.is_object()) return nullptr;
    auto it = fields_.find(name);
    if (it == fields_.end() || it->is_null()) return nullptr;
    return &*it;
}

bool FieldReader::Has(const char* name) const {
    return Find(name) != nullptr;
}

std::string FieldReader::String(const char* name, std::size_t maxLength) const {
    const Json* value = Find(name);
    if (!value || !value->is_string()) throw ApiError::MissingField(name);
    const auto& text = value->get_ref<const std::string&>();
    if (text.size() > maxLength) throw ApiError::MissingField(name);
    return text;
}

std::string FieldReader::OptionalString(const char* name, const std::string& fallback,
                                        std::size_t maxLength) const {
    // Only absence or null gives the fallback; a number here still throws through String.
    if (!Find(name)) return fallback;
    return String(name, maxLength);
}

std::optional<int64_t> FieldReader::OptionalInt(const char* name) const {
    const Json* value = Find(name);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_number_integer()) return value->get<int64_t>();
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // 3.0 gives 3 while 3.5 is refused. Below 9e15, which is under 2^53, a double holds whole
        // numbers exactly and the cast cannot overflow.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) {
            return static_cast<int64_t>(d);
        }
    }
    throw ApiError::MissingField(name);
}

}  // namespace server
