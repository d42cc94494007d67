#include "server/dashboard/DashboardReport.h"

#include <string>
#include <vector>

namespace server {

Json DashboardReport::Quiz(Database& db, const DashboardQuiz& quiz) {
    DashboardStore store(db);
    Json questions = Json::array();
    Json participants = Json::array();
    db.Transaction([&] {
        DashboardFigures figures = store.Figures(quiz.id);
        for (const DashboardQuestion& q : figures.questions) {
            questions.push_back({{"id", q.id},
                                 {"question", q.question},
                                 {"num_corrects", q.numCorrects},
                                 {"options", q.options},
                                 {"correct_option", q.correctOption}});
        }
        const std::vector<DashboardParticipant>& rows = figures.participants;
        participants.get_ref<Json::array_t&>().reserve(rows.size());
        for (const DashboardParticipant& p : rows) {
            // Field by field: an initializer list would copy every value twice.
            Json& entry = participants.emplace_back(Json::object());
            entry["user_id"] = p.userId;
            entry["name"] = p.name;
            entry["thumbnail"] = p.thumbnail;
            entry["dt_start"] = p.startMs;
            entry["dt_end"] = p.endMs;
            entry["number_hits"] = p.hits;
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
