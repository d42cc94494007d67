#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "server/api/Json.h"

namespace server {

// Checked reading of one object of a shipped JSON file. Every refusal throws
// SeedError naming `where` (the file and the entry) and the key.
class SeedFields {
  public:
    // Throws unless `object` is a JSON object.
    SeedFields(const Json& object, std::string where);

    // The whole file, parsed; throws when it is missing or not JSON.
    static Json ReadFile(const std::filesystem::path& file);

    const Json& Object() const { return object_; }
    // A string that is not empty.
    std::string Text(const char* key) const;
    int64_t Int(const char* key) const;
    std::optional<int64_t> OptionalInt(const char* key) const;
    const Json& Array(const char* key) const;
    // Six hexadecimal digits without "#".
    std::string Color(const char* key) const;
    // A server-relative picture path ("/sponsors/a.png"), as the client asks
    // the content folder for it.
    std::string ResourcePath(const char* key) const;
    // An absolute "https://" or "http://" address.
    std::string Url(const char* key) const;
    std::string OneOf(const char* key, std::initializer_list<const char*> allowed) const;

    [[noreturn]] void Fail(const std::string& what) const;

  private:
    const Json& Get(const char* key) const;

    const Json& object_;
    std::string where_;
};

}  // namespace server
