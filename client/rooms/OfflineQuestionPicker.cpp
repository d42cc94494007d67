/*
 * Builds a match in two stages: PickPositions settles on line numbers within a fixed budget of
 * attempts, then PlaceOptions turns each picked line into a round record. ChooseQuestions joins
 * them with a cache that lives for one call and serves both the test for usable lines and the
 * final layout. The random numbers come in through Dice, so the order of the dice calls is part of
 * the result for a given sequence.
 */
#include "client/rooms/OfflineQuestionPicker.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/platform/Random.h"

namespace vorn {

OfflineQuestionPicker::Dice OfflineQuestionPicker::EngineDice() {
    return Dice{[](int n) { return engine::Random::Range(0, n); },
                [] { return engine::Random::Value(); }};
}

std::vector<std::size_t> OfflineQuestionPicker::PickPositions(
    std::size_t count, const Groups* groups, int numRounds, const Dice& dice,
    const std::function<bool(std::size_t)>& usable) {
    std::vector<std::size_t> picks;
    if (count == 0 || numRounds <= 0) return picks;
    const auto wanted = static_cast<std::size_t>(numRounds);
    for (int attempt = 0; attempt < MAX_ATTEMPTS && picks.size() < wanted; ++attempt) {
        // Signed and wide, so that a group's value can be checked against the range below before
        // it becomes a size_t.
        long long b = dice.index(static_cast<int>(count));
        if (groups) {
            for (const auto& group : *groups) {
                // Drawn for an empty group as well. With probabilities 0.3 and 0.5 and draws 0.2
                // and 0.4, both groups fire and the line of the second stands.
                const float r = dice.unit();
                if (r < group.prob && !group.questionsIndex.empty()) {
                    const int at = dice.index(static_cast<int>(group.questionsIndex.size()));
                    b = group.questionsIndex[static_cast<std::size_t>(at)];
                }
            }
        }
        // A group built against another bank may point past these lines.
        if (b < 0 || static_cast<std::size_t>(b) >= count) continue;
        const auto position = static_cast<std::size_t>(b);
        // Attempts 0 to 50 refuse repeats and 51 to 69 accept them. With 2 usable lines and 5
        // rounds, the missing three picks must come from those last 19 attempts.
        if (attempt <= LAST_UNIQUE_ATTEMPT &&
            std::find(picks.begin(), picks.end(), position) != picks.end()) {
            continue;
        }
        // Tested after the range check because the test may index the lines with this position.
        if (usable && !usable(position)) continue;
        picks.push_back(position);
    }
    return picks;
}

std::optional<OfflineQuestionPicker::Question> OfflineQuestionPicker::ReadLine(
    std::string_view line) {
    const JSON record = JSON::Parse(line);
    if (!record.IsMap()) return std::nullopt;
    const JSON text = record["question"];
    const JSON options = record["options"];
    if (text.type() != JSONTYPE::SRT || !options.IsList() || options.Count() == 0) {
        return std::nullopt;
    }
    Question question{text.Str(), {}};
    for (const JSON& option : *options.list()) {
        // Numbers ("1996") are fine as their text; a null or a container is
        // no answer a player can read.
        if (option.IsNull() || option.IsList() || option.IsMap()) return std::nullopt;
        question.options.push_back(option.Str());
    }
    return question;
}

JSON OfflineQuestionPicker::PlaceOptions(const Question& question, int c) {
    const std::size_t count = std::min(question.options.size(), MAX_OPTIONS);
    std::vector<std::string> placed(count);
    // With c = 2 and options A (right), B, C, start is 2: A goes to place 2, B to 0 and C to 1. A
    // negative c counts as 0, and an empty list avoids the modulo by zero.
    const std::size_t start = count == 0 ? 0 : static_cast<std::size_t>(std::max(c, 0)) % count;
    for (std::size_t j = 0; j < count; ++j) placed[(start + j) % count] = question.options[j];
    return JSON::Rec({{"question", question.question},
                      {"options", JSON(placed)},
                      {"correct_option", static_cast<int>(start)}});
}

JSONList OfflineQuestionPicker::ChooseQuestions(const Lines& lines, const Groups* groups,
                                                int numRounds, const std::string& key,
                                                const Dice& dice) {
    // Each drawn line is read once, whether it is kept or not.
    std::map<std::size_t, std::optional<Question>> read;
    // The returned reference stays valid while more lines are added, since std::map does not move
    // its elements.
    auto readAt = [&](std::size_t position) -> const std::optional<Question>& {
        auto it = read.find(position);
        if (it == read.end()) it = read.emplace(position, ReadLine(lines[position])).first;
        return it->second;
    };
    const std::vector<std::size_t> picks =
        PickPositions(lines.size(), groups, numRounds, dice,
                      [&](std::size_t position) { return readAt(position).has_value(); });
    if (numRounds <= 0 || picks.size() != static_cast<std::size_t>(numRounds)) {
        throw std::runtime_error("questionsNums.Count != numRounds cat:" + key);
    }
    JSONList rounds;
    rounds.reserve(picks.size());
    for (const std::size_t position : picks) {
        // Each pick passed the has_value test above and is still in the cache, so it can be
        // dereferenced.
        const Question& question = *readAt(position);
        // The same cap as in PlaceOptions; ReadLine refuses an empty list, so the dice get at
        // least 1.
        const int count = static_cast<int>(std::min(question.options.size(), MAX_OPTIONS));
        rounds.push_back(PlaceOptions(question, dice.index(count)));
    }
    return rounds;
}

}  // namespace vorn
