#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// The text of the log file: a sequence of entries, each the separator, the
// time in milliseconds since 1970 UTC, "|", the level letter, a newline and
// the message. Pure functions, so that the file rules are checked apart from
// the logger's state.
class LoggerFormat {
  public:
    // A newline and the cent sign (U+00A2) in UTF-8.
    static constexpr std::string_view LOG_SEPARATOR = "\n\xC2\xA2";
    // Characters kept of a message and of a stack trace.
    static constexpr std::size_t MAX_LOG_STRING = 3000;

    // `text` when it has at most `maxChars` characters, else its first
    // `maxChars` characters followed by "...". Characters are UTF-8 code
    // points, so a cut never splits one.
    static std::string Cut(std::string_view text, std::size_t maxChars = MAX_LOG_STRING);

    // One entry as written to the file.
    static std::string Entry(std::int64_t time, char level, std::string_view str);

    // The file cut to its newest entries: the text is split at every
    // separator (empty pieces dropped), the last floor(0.8 * pieces) pieces
    // are kept and joined again, the result starting with a separator.
    static std::string KeepNewest(std::string_view fileText);

    // The non-empty pieces between separators, oldest first.
    static std::size_t CountEntries(std::string_view fileText);
};

}  // namespace vorn
