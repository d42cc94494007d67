#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace server {

// The six-character PINs that share a quiz: drawn from a cryptographic
// source over 32 letters and digits (no 0, O, 1 or I, which read alike), so
// about a billion are possible and none follows from another.
class QuizPin {
  public:
    static constexpr std::size_t kLength = 6;
    static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // A PIN already taken is drawn again; with a billion PINs a few tries
    // are plenty, so running out means something else is wrong.
    static constexpr int kDrawTries = 8;

    static std::string Draw();
    // The PIN as looked up: ASCII letters in upper case, the rest as typed.
    static std::string Normalize(std::string_view typed);
    // Calls `attempt` (which draws a PIN and saves under it) until it
    // returns true, again whenever it fails on a taken PIN
    // (StoreConstraintError); any other failure ends it. Past kDrawTries it
    // throws StoreError. `domain` ("quiz", "journey") names it in the log.
    static void SaveUnderFreshPin(const char* domain, const std::function<bool()>& attempt);
};

}  // namespace server
