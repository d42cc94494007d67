#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Maps "/resources/<path>" onto a file of the first of its folders that holds
// it (a deployment's own content first, the shipped pictures after), refusing
// every way out of them: "." and ".." segments (also percent-encoded), empty segments
// (so no absolute path), backslashes, NUL bytes, hidden files, and symbolic
// links whose target lies outside the folder (the result is canonical and
// checked to lie below the folder's canonical path).
class ResourceResolver {
  public:
    explicit ResourceResolver(std::vector<std::filesystem::path> roots)
        : roots_(std::move(roots)) {}

    enum class Refusal { BadPath, NotFound };
    struct Result {
        std::filesystem::path file;  // set on success
        std::optional<Refusal> refusal;
    };

    // `relative` is the percent-encoded path after "/resources/".
    Result Resolve(std::string_view relative) const;

    // Strict percent-decoding: nullopt for a '%' not followed by two hex digits.
    static std::optional<std::string> PercentDecode(std::string_view text);

  private:
    std::vector<std::filesystem::path> roots_;
};

}  // namespace server
