#pragma once

#include "server/api/Json.h"
#include "server/dashboard/DashboardStore.h"

namespace server {

// The answers of the dashboard functions as the client reads them, built
// from DashboardStore once the caller is known to be the author.
class DashboardReport {
  public:
    // {quiz: {id, name, image, questions}, participants}, read in one
    // transaction so that the figures and the participants agree.
    static Json Quiz(Database& db, const DashboardQuiz& quiz);
    // {journey: {id, name, image, quizzes: [{id, questions}] in map order},
    // participants}: every figure over the journey's participants.
    static Json Journey(Database& db, const DashboardJourney& journey);
    // {question, options, correct_option, answers (user ids per option)}.
    static Json Question(DashboardStore& store, const DashboardQuestion& question);
};

}  // namespace server
