/*
 * Parses a hexadecimal colour pair by pair into float channels, giving up at the first bad digit.
 */
#include "engine/math/Color.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text.front() != '#') return std::nullopt;
    float channels[4] = {0.f, 0.f, 0.f, 1.f};
    // Seven characters give i = 0 to 2 and nine give 0 to 3, so the index stays within channels.
    for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        // The pair "80" is 8 * 16 + 0 = 128, about 0.502.
        channels[i] = static_cast<float>(high * 16 + low) / 255.f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace engine
