/*
 * Builds the state drop-down's table and finds the entry that a stored text belongs to. Both sides
 * of a comparison go through Simplify, which decodes UTF-8, replaces accented letters by their
 * base letter and keeps just lower-case a-z. The entries and the keys are built once, on first
 * use, and share one order, so an index found in one is valid in the other.
 */
#include "client/profile/ProfileStates.h"

#include <algorithm>
#include <cstdint>

namespace vorn {

namespace {

// The base letter of the precomposed Latin letters (U+00C0..U+017F) whose
// canonical decomposition is a letter and combining marks; 0 for the others
// of the range (Æ, Ð, Ø, ß, Þ and the like decompose to no a-z letter).
char BaseLetter(char32_t c) {
    // Indexed by the distance from U+00C0, so each \0 holds the place of a character without a
    // base letter; removing one would shift the letters after it. U+00E3 (ã) is at offset 35,
    // which holds "a".
    static constexpr const char* kLatin1 =
        // U+00C0..U+00FF
        "AAAAAA\0CEEEEIIII\0NOOOOO\0\0UUUUY\0\0aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0y";
    static constexpr const char* kExtendedA =
        // U+0100..U+017F
        "AaAaAaCcCcCcCcDd\0\0EeEeEeEeEeGgGgGgGgHh\0\0IiIiIiIiI\0\0\0JjKk\0LlLlLl\0\0\0\0NnNnNn"
        "\0\0\0OoOoOo\0\0RrRrRrSsSsSsSsTtTt\0\0UuUuUuUuUuUuWwYyYZzZzZz\0";
    if (c >= 0xC0 && c <= 0xFF) return kLatin1[c - 0xC0];
    if (c >= 0x100 && c <= 0x17F) return kExtendedA[c - 0x100];
    return 0;
}

// The next code point of UTF-8 text; a broken sequence yields its lead byte
// alone (dropped later as outside a-z).
char32_t Next(std::string_view text, std::size_t& i) {
    // The index must be inside the text on entry and is moved past the bytes read, which is why
    // the loop in Simplify has no increment of its own.
    const auto lead = static_cast<unsigned char>(text[i++]);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // Keeps the payload bits of the lead byte. For the bytes C3 A3 (ã), extra is 1, the lead gives
    // 3, and 3 * 64 + 0x23 is 0xE3.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return lead;
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return c;
}

std::vector<ProfileStates::Entry> BuildStates() {
    const std::pair<const char*, const char*> states[] = {
        {"AC", "Acre"},
        {"AL", "Alagoas"},
        {"AP", "Amapá"},
        {"AM", "Amazonas"},
        {"BA", "Bahia"},
        {"CE", "Ceará"},
        {"DF", "Distrito Federal"},
        {"ES", "Espírito Santo"},
        {"GO", "Goiás"},
        {"MA", "Maranhão"},
        {"MT", "Mato Grosso"},
        {"MS", "Mato Grosso do Sul"},
        {"MG", "Minas Gerais"},
        {"PA", "Pará"},
        {"PB", "Paraíba"},
        {"PR", "Paraná"},
        {"PE", "Pernambuco"},
        {"PI", "Piauí"},
        {"RJ", "Rio de Janeiro"},
        {"RN", "Rio Grande do Norte"},
        {"RS", "Rio Grande do Sul"},
        {"RO", "Rondônia"},
        {"RR", "Roraima"},
        {"SC", "Santa Catarina"},
        {"SP", "São Paulo"},
        {"SE", "Sergipe"},
        {"TO", "Tocantins"},
    };
    std::vector<ProfileStates::Entry> entries;
    for (const auto& [code, name] : states) entries.push_back({code, {code, name}});
    // The empty value is what a missing or letterless state simplifies to, so those match here
    // inside the ordinary loop.
    entries.push_back({ProfileStates::ABROAD, {""}});
    return entries;
}

}  // namespace

const std::vector<ProfileStates::Entry>& ProfileStates::statesDropValues() {
    static const std::vector<Entry> entries = BuildStates();
    return entries;
}

const std::vector<std::string>& ProfileStates::statesDropKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list;
        // Taken from the entries in order; MatchStateIndex relies on the two lists lining up.
        for (const Entry& entry : statesDropValues()) list.push_back(entry.key);
        return list;
    }();
    return keys;
}

std::string ProfileStates::Simplify(std::optional<std::string_view> text) {
    std::string out;
    if (!text) return out;
    for (std::size_t i = 0; i < text->size();) {
        const char32_t c = Next(*text, i);
        char letter = c < 0x80 ? static_cast<char>(c) : BaseLetter(c);
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
        // A letter of 0, like spaces, digits and punctuation, fails this test and is dropped: "São
        // Paulo" becomes "saopaulo".
        if (letter >= 'a' && letter <= 'z') out += letter;
    }
    return out;
}

int ProfileStates::MatchStateIndex(std::optional<std::string_view> stored) {
    const std::string wanted = Simplify(stored);
    const auto& entries = statesDropValues();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (const std::string& value : entries[i].values) {
            // The whole simplified texts must be equal, so "Pará" cannot be taken for "Paraná".
            // Both "sp" and "sao paulo" give 24.
            if (Simplify(value) == wanted) return static_cast<int>(i);
        }
    }
    const auto& keys = statesDropKeys();
    // Reached by texts equal to no value, including the key "Estrangeiro" itself, which is not
    // among its entry's values. The result is 27, the last index.
    return static_cast<int>(std::find(keys.begin(), keys.end(), ABROAD) - keys.begin());
}

}  // namespace vorn
