#pragma once

#include <cstddef>
#include <string_view>

namespace server {

// Length and blank checks of the texts of a quiz. The texts are valid UTF-8
// (the JSON reader refuses anything else) and are stored as they came.
class QuizText {
  public:
    // Code points of `text`.
    static std::size_t Length(std::string_view text);
    // `text` without leading and trailing white space (ASCII and U+00A0).
    static std::string_view Trim(std::string_view text);
};

}  // namespace server
