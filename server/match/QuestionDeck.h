#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "server/store/QuestionStore.h"

namespace server {

// One round's question as the room holds it: the options already shuffled.
struct RoundQuestion {
    std::string question;
    std::array<std::string, 3> options;
    int correctOption = 0;
};

// The served question bank by category, read once at start (the bank only
// changes when the server starts).
class QuestionDeck {
  public:
    explicit QuestionDeck(const std::vector<QuestionRow>& questions);

    bool Has(int64_t categoryId) const { return byCategory_.contains(categoryId); }
    // `count` questions of the category, different ones while there are
    // enough, each with its options shuffled.
    std::vector<RoundQuestion> Draw(int64_t categoryId, int count, std::mt19937& random) const;

  private:
    std::map<int64_t, std::vector<QuestionRow>> byCategory_;
};

}  // namespace server
