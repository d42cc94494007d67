#include "client/core/GlobalColors.h"

#include <optional>
#include <string>

namespace {

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// The byte written by the two digits at `at`, as a 0..1 channel.
std::optional<float> Channel(const std::string& digits, std::size_t at) {
    auto high = HexDigit(digits[at]);
    auto low = HexDigit(digits[at + 1]);
    if (!high || !low) return std::nullopt;
    return static_cast<float>(*high * 16 + *low) / 255.f;
}

void EraseAll(std::string& text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
    }
}

}  // namespace

engine::Color GlobalColors::HexColor(std::string_view hex) {
    std::string digits(hex);
    EraseAll(digits, "0x");
    EraseAll(digits, "#");
    if (digits.size() < 6) return engine::Color::Clear();
    auto r = Channel(digits, 0);
    auto g = Channel(digits, 2);
    auto b = Channel(digits, 4);
    std::optional<float> a = 1.f;
    if (digits.size() == 8) a = Channel(digits, 6);
    if (!r || !g || !b || !a) return engine::Color::Clear();
    return {*r, *g, *b, *a};
}
