#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// A person's name as the account shows it to others: trimmed of Unicode
// spaces (zero-width ones too), free of control characters and of the
// characters that reorder text (bidirectional overrides, embeddings and
// isolates), and measured in characters (code points), not bytes.
class PersonName {
  public:
    enum class Problem { Empty, TooLong, ForbiddenCharacter, NotText };

    struct Result {
        std::string name;                // the trimmed name when accepted
        std::optional<Problem> problem;  // why it was refused
    };

    static constexpr std::size_t kMaxLength = 60;  // characters

    static Result Check(std::string_view text, std::size_t maxCharacters = kMaxLength);
    // The checked name; refuses with INVALIDNAME and a text the device shows.
    static std::string Require(std::string_view text);
};

}  // namespace server
