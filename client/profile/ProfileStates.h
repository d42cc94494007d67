#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The state drop-down of the profile form: the keys it offers and the texts
// each key stands for, and the loose match that finds the key of a stored
// state (a code, a name, with or without accents or capitals).
class ProfileStates {
  public:
    // "Estrangeiro" (abroad): the key for no state or one matching nothing.
    static constexpr const char* ABROAD = "Estrangeiro";

    // One key of the drop-down and what it matches: [code, name], or [""]
    // for abroad.
    struct Entry {
        std::string key;
        std::vector<std::string> values;
    };

    // The 28 keys in the drop-down's order, with their values.
    static const std::vector<Entry>& statesDropValues();
    static const std::vector<std::string>& statesDropKeys();

    // Accents dropped (canonical decomposition without combining marks),
    // then everything outside a-z and A-Z deleted, then lower case; none is "".
    static std::string Simplify(std::optional<std::string_view> text);
    // The index in statesDropKeys() of the first key with a value matching
    // `stored` once both are simplified; the index of "Estrangeiro" when
    // none does or the state is empty.
    static int MatchStateIndex(std::optional<std::string_view> stored);
};

}  // namespace vorn
