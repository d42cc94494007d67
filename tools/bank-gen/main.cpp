// vorn-bank-gen N [--categories K] [--seed S] > bank.txt
//
// Writes a question bank of N made-up questions over K categories (14 by
// default) in the text the server sends from "/getQuestions". The same
// arguments always give the same bytes.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "client/net/SyntheticBank.h"

using namespace vorn;

namespace {

int Usage() {
    std::cerr << "usage: vorn-bank-gen N [--categories K] [--seed S] > file\n";
    return 2;
}

template <class T>
bool ReadNumber(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t questions = 0;
    std::size_t categories = 14;
    std::uint32_t seed = 1;
    bool haveCount = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--categories" || arg == "--seed") && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const bool ok = arg == "--categories" ? ReadNumber(value, categories) && categories > 0
                                                  : ReadNumber(value, seed);
            if (!ok) return Usage();
        } else if (!haveCount && ReadNumber(arg, questions)) {
            haveCount = true;
        } else {
            return Usage();
        }
    }
    if (!haveCount) return Usage();
    const std::string bank = SyntheticBank::Generate(questions, categories, seed);
    if (std::fwrite(bank.data(), 1, bank.size(), stdout) != bank.size()) {
        std::cerr << "vorn-bank-gen: cannot write the bank\n";
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
