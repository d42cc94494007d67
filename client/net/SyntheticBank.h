#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn {

// Made-up question banks in the server's bank text format, for benchmarks,
// load tests and the bank generator tool: for each category, a degree sign,
// its id, a degree sign, then one question record per line,
// {"id": n, "question": ..., "options": [right, wrong, wrong]}, with ids
// numbered 1, 2, 3, ... across the categories in order. The texts are
// Portuguese-like, with accents, of the lengths real questions have.
class SyntheticBank {
  public:
    // `questions` spread evenly over categories 1..`categories` (at least
    // one). The same arguments always give the same text.
    static std::string Generate(std::size_t questions, std::size_t categories = 14,
                                std::uint32_t seed = 1);
};

}  // namespace vorn
