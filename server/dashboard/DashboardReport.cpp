/*
 * Turns what DashboardStore reads into the JSON objects sent to the client. Participants become
 * JSON while their rows are read, through a sink handed to the store; questions are gathered first
 * and converted after the transaction, because their counts are corrected once the participants
 * are known. Long texts are moved along the way, so the vectors read are spent afterwards.
 */
#include "server/dashboard/DashboardReport.h"

#include <string>
#include <vector>

namespace server {

namespace {

// A new object at the end of `list`, with room for `size` fields, which go
// in straight after the ones before: each field is a key the caller knows
// to be new, so none needs looking up, and the values are moved in.
Json::object_t& NewObject(Json& list, std::size_t size) {
    // The reference points into the list's own storage, so fill the object before adding the next
    // one, which may move the elements.
    Json::object_t& fields = list.emplace_back(Json::value_t::object).get_ref<Json::object_t&>();
    fields.reserve(size);
    return fields;
}

// The sink that builds each participant's record as its row is read.
DashboardStore::ParticipantSink AddTo(Json& participants) {
    // Holds a reference to the array, which must outlive the sink. Moving the strings out is
    // allowed because the store does not use the record after handing it over.
    return [&participants](DashboardParticipant& p) {
        Json::object_t& fields = NewObject(participants, 6);
        fields.emplace_back("user_id", p.userId);
        fields.emplace_back("name", std::move(p.name));
        fields.emplace_back("thumbnail", std::move(p.thumbnail));
        fields.emplace_back("dt_start", p.startMs);
        fields.emplace_back("dt_end", p.endMs);
        fields.emplace_back("number_hits", p.hits);
    };
}

// Empties the texts and options of `read`, so call it once per vector.
Json Questions(std::vector<DashboardQuestion>& read) {
    Json questions = Json::array();
    for (DashboardQuestion& q : read) {
        Json::object_t& fields = NewObject(questions, 5);
        fields.emplace_back("id", q.id);
        fields.emplace_back("question", std::move(q.question));
        fields.emplace_back("num_corrects", q.numCorrects);
        fields.emplace_back("options", std::move(q.options));
        fields.emplace_back("correct_option", q.correctOption);
    }
    return questions;
}

}  // namespace

Json DashboardReport::Quiz(Database& db, const DashboardQuiz& quiz) {
    DashboardStore store(db);
    Json participants = Json::array();
    std::vector<DashboardQuestion> read;
    // The store may also write here, when it has to sum an edited quiz again.
    db.Transaction([&] { read = store.Figures(quiz.id, AddTo(participants)); });
    return {{"quiz",
             {{"id", std::to_string(quiz.id)},
              {"name", quiz.name},
              {"image", quiz.image},
              {"questions", Questions(read)}}},
            {"participants", std::move(participants)}};
}

Json DashboardReport::Journey(Database& db, const DashboardJourney& journey) {
    DashboardStore store(db);
    Json participants = Json::array();
    std::vector<int64_t> quizIds;
    std::vector<std::vector<DashboardQuestion>> phases;
    db.Transaction([&] {
        quizIds = store.JourneyQuizIds(journey.id);
        phases = store.JourneyFigures(journey.id, quizIds, AddTo(participants));
    });
    Json quizzes = Json::array();
    // phases[i] belongs to quizIds[i], as JourneyFigures adds one entry per id in the order given;
    // reordering either list alone would put questions under the wrong quiz.
    for (std::size_t i = 0; i < phases.size(); ++i) {
        quizzes.push_back(
            {{"id", std::to_string(quizIds[i])}, {"questions", Questions(phases[i])}});
    }
    return {{"journey",
             {{"id", std::to_string(journey.id)},
              {"name", journey.name},
              {"image", journey.image},
              {"quizzes", std::move(quizzes)}}},
            {"participants", std::move(participants)}};
}

// The entry at index i of "answers" lists those who chose options[i]. With two options chosen by
// users 4 and 6 and by nobody, it is [[4, 6], []].
Json DashboardReport::Question(DashboardStore& store, const DashboardQuestion& question) {
    return {{"question", question.question},
            {"options", question.options},
            {"correct_option", question.correctOption},
            {"answers", store.ChoicesByOption(question)}};
}

}  // namespace server
