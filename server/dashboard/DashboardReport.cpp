#include "server/dashboard/DashboardReport.h"

#include <string>

namespace server {

Json DashboardReport::Quiz(Database& db, const DashboardQuiz& quiz) {
    DashboardStore store(db);
    Json questions = Json::array();
    Json participants = Json::array();
    db.Transaction([&] {
        for (const DashboardQuestion& q : store.Questions(quiz.id)) {
            questions.push_back({{"id", q.id},
                                 {"question", q.question},
                                 {"num_corrects", q.numCorrects},
                                 {"options", q.options},
                                 {"correct_option", q.correctOption}});
        }
        for (const DashboardParticipant& p : store.Participants(quiz.id)) {
            participants.push_back({{"user_id", p.userId},
                                    {"name", p.name},
                                    {"thumbnail", p.thumbnail},
                                    {"dt_start", p.startMs},
                                    {"dt_end", p.endMs},
                                    {"number_hits", p.hits}});
        }
    });
    return {{"quiz",
             {{"id", std::to_string(quiz.id)},
              {"name", quiz.name},
              {"image", quiz.image},
              {"questions", std::move(questions)}}},
            {"participants", std::move(participants)}};
}

Json DashboardReport::Question(DashboardStore& store, const DashboardQuestion& question) {
    return {{"question", question.question},
            {"options", question.options},
            {"correct_option", question.correctOption},
            {"answers", store.ChoicesByOption(question)}};
}

}  // namespace server
