#include "client/core/GlobalColors.h"

#include <string>

namespace vorn {

namespace {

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
    // What the catalog and the server write is looser than the engine's
    // "#RRGGBB[AA]": digits past the sixth are ignored unless there are
    // exactly eight.
    digits.resize(digits.size() == 8 ? 8 : 6);
    return engine::Color::FromHex("#" + digits).value_or(engine::Color::Clear());
}

}  // namespace vorn
