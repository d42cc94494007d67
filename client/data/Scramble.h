#pragma once

#include <string>
#include <string_view>

namespace vorn {

// The light scramble of stored files: the whole byte string rotated right as
// one circular bit string by `bits` (0 to 7). Each stored byte takes the low
// bits of the byte before it (the last byte stands before the first) as its
// high bits, so the file keeps the length of the text.
std::string Scramble(std::string_view bytes, int bits);
std::string Unscramble(std::string_view bytes, int bits);
// The same into out (its old contents replaced, its storage reused), for
// writers that save often. out must not overlap bytes.
void ScrambleInto(std::string_view bytes, int bits, std::string& out);
void UnscrambleInto(std::string_view bytes, int bits, std::string& out);

}  // namespace vorn
