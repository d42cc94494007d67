#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "server/api/Json.h"
#include "server/quiz/QuizStore.h"

namespace server {

// The "setQuiz" record read and checked: title, picture and questions. Any
// refusal is an ApiError with a Portuguese text naming what to fix.
struct QuizDraft {
    static constexpr std::size_t kMaxQuestions = 6;
    static constexpr std::size_t kMaxNameLength = 80;          // code points
    static constexpr std::size_t kMaxQuestionLength = 500;     // code points
    static constexpr std::size_t kMaxOptionLength = 200;       // code points
    static constexpr std::size_t kMaxImageBytes = 512 * 1024;  // the JPEG, decoded

    enum class Image {
        None,  // no cover picture
        Same,  // the address the quiz has now, sent back
        New,   // a JPEG picked on the device: `jpeg`
    };

    std::optional<std::string> pin;  // set for an existing quiz
    std::string name;                // trimmed, never empty
    Image image = Image::None;
    std::string imageAddress;  // for Same
    std::string jpeg;          // for New
    std::vector<QuizQuestion> questions;

    static QuizDraft Read(const Json& fields);
};

}  // namespace server
