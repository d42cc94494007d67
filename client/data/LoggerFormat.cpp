/*
 * Builds, shortens and trims the text of the log file without keeping any state between calls.
 * KeepNewest and CountEntries both walk the text through ForEachPiece, so they agree on what a
 * piece is.
 */
#include "client/data/LoggerFormat.h"

#include <vector>

namespace vorn {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

template <class F>
void ForEachPiece(std::string_view text, F&& f) {
    std::size_t start = 0;
    // A separator at the very end leaves start equal to the size; that pass finds an empty piece,
    // skips it and breaks.
    while (start <= text.size()) {
        const std::size_t end = text.find(LoggerFormat::LOG_SEPARATOR, start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) f(text.substr(start, stop - start));
        if (end == std::string_view::npos) break;
        start = end + LoggerFormat::LOG_SEPARATOR.size();
    }
}

}  // namespace

std::string LoggerFormat::Cut(std::string_view text, std::size_t maxChars) {
    // Fewer bytes than the limit cannot hold more characters than it.
    if (text.size() <= maxChars) return std::string(text);
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        // Reached at the first byte of the character after the limit: "éa" with limit 1 stops at
        // byte 2 and gives "é...".
        if (chars == maxChars) return std::string(text.substr(0, i)) + "...";
        ++chars;
    }
    return std::string(text);
}

std::string LoggerFormat::Entry(std::int64_t time, char level, std::string_view str) {
    std::string entry;
    entry.reserve(LOG_SEPARATOR.size() + 24 + str.size());
    entry += LOG_SEPARATOR;
    entry += std::to_string(time);
    entry += '|';
    entry += level;
    entry += '\n';
    entry += str;
    return entry;
}

std::string LoggerFormat::KeepNewest(std::string_view fileText) {
    std::vector<std::string_view> pieces;
    ForEachPiece(fileText, [&](std::string_view piece) { pieces.push_back(piece); });
    // Rounds down: 10 pieces keep 8, 2 keep 1, and a single piece keeps 0, leaving only the
    // separator.
    const std::size_t keep = pieces.size() * 4 / 5;
    std::string text(LOG_SEPARATOR);
    for (std::size_t i = pieces.size() - keep; i < pieces.size(); ++i) {
        if (i > pieces.size() - keep) text += LOG_SEPARATOR;
        text += pieces[i];
    }
    return text;
}

std::size_t LoggerFormat::CountEntries(std::string_view fileText) {
    std::size_t count = 0;
    ForEachPiece(fileText, [&](std::string_view) { ++count; });
    return count;
}

}  // namespace vorn
