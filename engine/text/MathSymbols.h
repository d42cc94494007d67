#pragma once

#include <string_view>

#include "engine/text/MathNode.h"

namespace engine {

// What a named command or a typed character stands for in mathematics.
struct MathSymbol {
    std::string_view text;  // UTF-8, what is drawn
    MathClass mathClass = MathClass::Ordinary;
    bool large = false;
    bool upright = false;  // an operator name set as a word ("sen", "log")
};

// The command tables of the formula markup: Greek letters, operators,
// relations, arrows, big operators and function names.
class MathSymbols {
  public:
    // The symbol of `\name`, or nullptr for a command that is not a symbol.
    static const MathSymbol* FindCommand(std::string_view name);
    // The symbol a typed character becomes ("-" becomes the minus sign) and
    // its class.
    static MathSymbol ForCharacter(char32_t c);
    // Room, in ems, of the spacing commands \, \: \; \! \quad and friends;
    // false when `name` is not one.
    static bool FindSpace(std::string_view name, float& ems);
};

}  // namespace engine
