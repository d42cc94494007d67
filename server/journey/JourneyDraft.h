#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/api/Json.h"
#include "server/quiz/QuizDraft.h"

namespace server {

// The "setJourney" record read and checked: title and picture (with the
// quiz record's rules), the blocks' themes and three quizzes per block.
// Any refusal is an ApiError with a Portuguese text naming what to fix.
struct JourneyDraft {
    struct Quiz {
        std::optional<int64_t> id;  // a quiz the journey had, sent back
        std::vector<QuizQuestion> questions;
    };

    std::optional<std::string> pin;
    QuizDraft header;  // name and image; its questions are those of quiz 0
    std::vector<std::string> themes;
    std::vector<Quiz> quizzes;

    static bool IsTheme(const std::string& key);
    static JourneyDraft Read(const Json& fields);
};

}  // namespace server
