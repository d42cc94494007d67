#pragma once

// The error types of the quiz functions, beside the common ones of
// server/api/ErrorTypes.h. Clients branch on these names, so they never
// change once shipped.
namespace server::QuizErrors {

inline constexpr const char* kForbidden = "FORBIDDEN";      // 403 only the author may do this
inline constexpr const char* kInvalidQuiz = "INVALIDQUIZ";  // 400 a title, question or option
inline constexpr const char* kQuizLimit = "QUIZLIMIT";      // 409 the author has too many quizzes
inline constexpr const char* kNoPlay = "NOPLAY";            // 409 no play under way to answer

}  // namespace server::QuizErrors
