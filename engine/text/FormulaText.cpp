/*
 * Cuts text into plain and mathematical segments in one pass from left to right. Split finds each
 * opening, lets FindClose locate its end and BracesBalanced check the contents, and stops at the
 * first opening that fails either test.
 */
#include "engine/text/FormulaText.h"

namespace engine {

namespace {

constexpr std::string_view kOpen = "\\(";

// Where the \) closing mathematics that starts at `from` lies, or npos. A
// backslash always takes the next character with it, so "\\)" is a
// backslash command followed by ")".
std::size_t FindClose(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] != '\\') continue;
        if (i + 1 < text.size() && text[i + 1] == ')') return i;
        // Steps over the escaped character, so its own meaning is ignored.
        ++i;
    }
    return std::string_view::npos;
}

void AppendPlain(std::vector<TextSegment>& out, std::string_view text) {
    if (text.empty()) return;
    if (!out.empty() && out.back().kind == TextSegment::Kind::Plain) {
        out.back().text += text;
    } else {
        out.push_back({TextSegment::Kind::Plain, std::string(text)});
    }
}

}  // namespace

bool FormulaText::HasMarkup(std::string_view text) {
    return text.find(kOpen) != std::string_view::npos;
}

// The depth may never drop below zero, so "}{" fails although its counts match.
bool FormulaText::BracesBalanced(std::string_view math) {
    int depth = 0;
    for (std::size_t i = 0; i < math.size(); ++i) {
        if (math[i] == '\\') {
            ++i;
        } else if (math[i] == '{') {
            ++depth;
        } else if (math[i] == '}' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

std::vector<TextSegment> FormulaText::Split(std::string_view text) {
    std::vector<TextSegment> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find(kOpen, pos);
        if (open == std::string_view::npos) break;
        const std::size_t close = FindClose(text, open + kOpen.size());
        if (close == std::string_view::npos) break;
        std::string_view math = text.substr(open + kOpen.size(), close - open - kOpen.size());
        // Leaves before anything is appended, so `pos` still marks the plain text ahead of this
        // opening and the tail below takes it all.
        if (!BracesBalanced(math)) break;
        AppendPlain(out, text.substr(pos, open - pos));
        out.push_back({TextSegment::Kind::Math, std::string(math)});
        // Skips the two characters of the closing delimiter: in "a \(x\) b" it lies at 5, so plain
        // text resumes at 7.
        pos = close + 2;
    }
    AppendPlain(out, text.substr(pos));
    return out;
}

}  // namespace engine
