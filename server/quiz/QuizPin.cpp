#include "server/quiz/QuizPin.h"

#include "server/util/SecureRandom.h"

namespace server {

static_assert(QuizPin::kAlphabet.size() == 32, "a byte masked to 5 bits picks without bias");

std::string QuizPin::Draw() {
    const std::string bytes = SecureRandom::Bytes(kLength);
    std::string pin;
    pin.reserve(kLength);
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

}  // namespace server
