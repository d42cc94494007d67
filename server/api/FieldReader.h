#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "server/api/Json.h"

namespace server {

// Typed access to the fields object of a call. A field of the wrong kind is
// refused with a BADREQUEST naming it, never silently converted.
class FieldReader {
  public:
    explicit FieldReader(const Json& fields) : fields_(fields) {}

    bool Has(const char* name) const;
    // A string no longer than `maxLength` bytes; throws when absent or not a string.
    std::string String(const char* name, std::size_t maxLength = 1024) const;
    // As String, or `fallback` when the field is absent or null.
    std::string OptionalString(const char* name, const std::string& fallback = "",
                               std::size_t maxLength = 1024) const;
    // An integer; accepts whole-valued numbers and booleans (true = 1).
    std::optional<int64_t> OptionalInt(const char* name) const;

  private:
    const Json* Find(const char* name) const;

    const Json& fields_;
};

}  // namespace server
