#pragma once

#include <filesystem>
#include <string>

namespace server {

class MimeTypes {
  public:
    // The Content-Type for a file, by its extension (case-insensitive);
    // "application/octet-stream" when unknown.
    static std::string ForPath(const std::filesystem::path& path);
};

}  // namespace server
