#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/JSON.h"
#include "client/net/ServerQuestions.h"

namespace vorn {

// Chooses the questions of a single-player match from one category of the
// local bank and lays out each round: which lines (a draw per attempt, with
// the category's priority groups able to steer it), then the options of each
// line shuffled by a rotation so that the right answer's place is known.
//
// Lines are parsed only when drawn. A line that does not parse, or lacks a
// question text or any option, is never picked: the attempt is spent and the
// draw goes on, so a bank with a few broken lines still starts a match.
class OfflineQuestionPicker {
  public:
    using Lines = ServerQuestions::QuestionLines;
    using Groups = std::vector<ServerQuestions::PriorityGroup>;

    // The random numbers of a choice; engine::Random unless a test brings
    // its own.
    struct Dice {
        // Uniform in 0..n-1.
        std::function<int(int n)> index;
        // Uniform in [0, 1].
        std::function<float()> unit;
    };
    static Dice EngineDice();

    // A bank line read as a question: the text and the options, right first.
    struct Question {
        std::string question;
        std::vector<std::string> options;
    };

    static constexpr int MAX_ATTEMPTS = 70;
    // Up to this attempt a line already picked is drawn again; later ones
    // accept repeats, so a small category still fills the match.
    static constexpr int LAST_UNIQUE_ATTEMPT = 50;
    // The match screen has this many option buttons.
    static constexpr std::size_t MAX_OPTIONS = 3;

    // Positions into `count` lines, at most numRounds of them. Each attempt
    // draws a position, then every group in order may replace it by one of
    // its own (a later group overriding an earlier). `usable` rejects a
    // position (its attempt is spent); positions outside the lines are
    // rejected too. Fewer than numRounds when the attempts ran out.
    static std::vector<std::size_t> PickPositions(std::size_t count, const Groups* groups,
                                                  int numRounds, const Dice& dice,
                                                  const std::function<bool(std::size_t)>& usable);

    // The line as a question; nullopt when it cannot be one.
    static std::optional<Question> ReadLine(std::string_view line);

    // The round record {"question", "options", "correct_option"}: option j
    // (of the first MAX_OPTIONS) goes to place (c + j) mod count, so the right
    // answer sits at c (taken mod count).
    static JSON PlaceOptions(const Question& question, int c);

    // The round records of a match: PickPositions over the usable lines,
    // then PlaceOptions with a drawn c for each pick. Throws
    // std::runtime_error("questionsNums.Count != numRounds cat:<key>") when
    // the picks do not reach numRounds.
    static JSONList ChooseQuestions(const Lines& lines, const Groups* groups, int numRounds,
                                    const std::string& key, const Dice& dice);
};

}  // namespace vorn
