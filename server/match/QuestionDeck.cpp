/*
 * Groups the question bank by category once, then deals rounds from it without changing it, so the
 * same deck can serve many matches. The randomness comes from the caller's generator.
 */
#include "server/match/QuestionDeck.h"

#include <algorithm>
#include <numeric>

namespace server {

QuestionDeck::QuestionDeck(const std::vector<QuestionRow>& questions) {
    for (const QuestionRow& row : questions) byCategory_[row.categoryId].push_back(row);
}

std::vector<RoundQuestion> QuestionDeck::Draw(int64_t categoryId, int count,
                                              std::mt19937& random) const {
    std::vector<RoundQuestion> rounds;
    auto it = byCategory_.find(categoryId);
    // A category has an entry only if it has a question, so past this check the pool is not empty
    // and the modulo below cannot divide by zero.
    if (it == byCategory_.end() || count <= 0) return rounds;
    const std::vector<QuestionRow>& pool = it->second;
    std::vector<std::size_t> order(pool.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::shuffle(order.begin(), order.end(), random);
    for (int i = 0; i < count; ++i) {
        // Wraps when the pool runs short: 3 questions and a count of 5 take shuffled places 0, 1,
        // 2, 0, 1.
        const QuestionRow& row = pool[order[std::size_t(i) % order.size()]];
        RoundQuestion round;
        round.question = row.question;
        round.correctOption = std::uniform_int_distribution<int>(0, 2)(random);
        const std::array<std::string, 3> given{row.rightOption, row.wrongOption1, row.wrongOption2};
        for (int j = 0; j < 3; ++j)
            round.options[std::size_t((round.correctOption + j) % 3)] = given[j];
        // The two wrong ones in either order.
        if (std::uniform_int_distribution<int>(0, 1)(random) == 1) {
            std::swap(round.options[std::size_t((round.correctOption + 1) % 3)],
                      round.options[std::size_t((round.correctOption + 2) % 3)]);
        }
        rounds.push_back(std::move(round));
    }
    return rounds;
}

}  // namespace server
