/*
 * Draws PINs, normalizes typed ones and repeats a save whose PIN is taken. SaveUnderFreshPin
 * leaves the drawing to `attempt`, which must call Draw anew each time or it would meet the same
 * PIN again.
 */
#include "server/quiz/QuizPin.h"

#include "engine/platform/Log.h"
#include "server/store/StoreError.h"
#include "server/util/SecureRandom.h"

namespace server {

static_assert(QuizPin::kAlphabet.size() == 32, "a byte masked to 5 bits picks without bias");

std::string QuizPin::Draw() {
    const std::string bytes = SecureRandom::Bytes(kLength);
    std::string pin;
    pin.reserve(kLength);
    // Byte 37 gives 37 & 31 = 5, the letter 'F'; each character answers to 8 of the 256 byte
    // values.
    for (char b : bytes) pin += kAlphabet[static_cast<unsigned char>(b) & 31u];
    return pin;
}

std::string QuizPin::Normalize(std::string_view typed) {
    std::string pin(typed);
    for (char& c : pin) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return pin;
}

void QuizPin::SaveUnderFreshPin(const char* domain, const std::function<bool()>& attempt) {
    for (int k = 0; k < kDrawTries; ++k) {
        try {
            if (attempt()) return;
        } catch (const StoreConstraintError&) {
            engine::Log::Warning(std::string(domain) + ": a drawn PIN was taken; drawing again");
        }
    }
    throw StoreError(std::string(domain) + ": no free PIN after " + std::to_string(kDrawTries));
}

}  // namespace server
