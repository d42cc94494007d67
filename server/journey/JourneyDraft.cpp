/*
 * Reads a "setJourney" record from the outside in: themes first, because their number fixes how
 * many quizzes must follow, then each quiz, then the title and picture. Questions and header both
 * go through QuizDraft::Read, so the rules of a quiz hold here without being written twice. The
 * first refusal throws, so a draft that is returned has passed every check.
 */
#include "server/journey/JourneyDraft.h"

#include <array>
#include <string_view>

#include "server/api/ApiError.h"
#include "server/api/FieldReader.h"
#include "server/api/IdText.h"
#include "server/journey/JourneyRules.h"
#include "server/quiz/QuizErrors.h"

namespace server {

namespace {

constexpr std::array<std::string_view, 6> kThemes = {"bio", "geo", "his", "lit", "qui", "exa"};

[[noreturn]] void Refuse(const std::string& message) {
    throw ApiError(400, QuizErrors::kInvalidQuiz, message);
}

// Null stands for both "not an object" and "no such key", which lets callers chain look-ups
// without testing types. The pointer leads into `object` and is valid only while that lives
// unchanged.
const Json* Member(const Json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::vector<std::string> ReadThemes(const Json& fields) {
    const Json* info = Member(fields, "map_info");
    const Json* list = info ? Member(*info, "blocksThemes") : nullptr;
    // A missing or mistyped list is reported as the outer field "map_info"; an empty or overlong
    // list gets a text meant for the author. Order is kept and a theme may repeat.
    if (!list || !list->is_array()) throw ApiError::MissingField("map_info");
    if (list->empty()) Refuse("A jornada deve ter ao menos um cenário!");
    if (list->size() > static_cast<std::size_t>(JourneyRules::kMaxBlocks)) {
        Refuse("Limite de cenários.");
    }
    std::vector<std::string> themes;
    for (const Json& key : *list) {
        if (!key.is_string() || !JourneyDraft::IsTheme(key.get<std::string>())) {
            Refuse("Tema de cenário inválido.");
        }
        themes.push_back(key.get<std::string>());
    }
    return themes;
}

// A quiz of the journey: its questions checked as a quiz's are.
JourneyDraft::Quiz ReadQuiz(const Json& record) {
    if (!record.is_object()) Refuse("Todos os cenários devem estar preenchidos!");
    JourneyDraft::Quiz quiz;
    // An absent or null id means a new quiz and leaves `quiz.id` empty. Otherwise text or a
    // positive integer is taken, so "12" and 12 name the same quiz; 0, -3 or true are refused.
    // Whether the quiz belongs to the journey is decided when it is saved.
    if (const Json* id = Member(record, "id"); id && !id->is_null()) {
        std::optional<int64_t> parsed;
        if (id->is_string()) parsed = IdText::Parse(id->get<std::string>());
        if (id->is_number_integer() && id->get<int64_t>() > 0) parsed = id->get<int64_t>();
        if (!parsed) Refuse("Sala da jornada inválida.");
        quiz.id = parsed;
    }
    const Json* questions = Member(record, "questions");
    if (!questions) throw ApiError::MissingField("questions");
    // The quiz record's rules, under a title that journey quizzes do not have.
    quiz.questions = QuizDraft::Read({{"name", "-"}, {"questions", *questions}}).questions;
    return quiz;
}

}  // namespace

bool JourneyDraft::IsTheme(const std::string& key) {
    for (std::string_view theme : kThemes) {
        if (key == theme) return true;
    }
    return false;
}

JourneyDraft JourneyDraft::Read(const Json& fields) {
    JourneyDraft draft;
    const FieldReader reader(fields);
    if (reader.Has("pin")) draft.pin = reader.String("pin", 64);
    draft.themes = ReadThemes(fields);

    const Json* quizzes = Member(fields, "quizzes");
    if (!quizzes || !quizzes->is_array()) throw ApiError::MissingField("quizzes");
    // Quizzes come as one flat list, so only the total can be checked: with three per block, 2
    // themes need exactly 6 records.
    if (quizzes->size() != draft.themes.size() * JourneyRules::kQuizzesPerBlock) {
        Refuse("Todos os cenários devem estar preenchidos!");
    }
    for (const Json& record : *quizzes) draft.quizzes.push_back(ReadQuiz(record));
    // The very first question sets the number of options for the whole journey: if it has 4, a
    // question with 2 in the last quiz refuses the draft. front() relies on the checks above,
    // which rule out an empty theme list and so an empty quiz list.
    const std::size_t kind = draft.quizzes.front().questions.front().options.size();
    for (const Quiz& quiz : draft.quizzes) {
        for (const QuizQuestion& q : quiz.questions) {
            if (q.options.size() != kind) {
                Refuse("As perguntas de uma jornada devem ser todas do mesmo tipo.");
            }
        }
    }

    Json header = {{"questions", Json::array()}};
    // A missing name is passed on as null, leaving it to QuizDraft::Read to judge it; the image
    // key is left out when absent.
    header["name"] = fields.contains("name") ? fields["name"] : Json();
    if (fields.contains("image")) header["image"] = fields["image"];
    // The title and picture rules of a quiz, with quiz 0's questions.
    Json first = Json::array();
    for (const QuizQuestion& q : draft.quizzes.front().questions) {
        first.push_back({{"question", q.question},
                         {"options", q.options},
                         {"correct_option", q.correctOption}});
    }
    header["questions"] = first;
    draft.header = QuizDraft::Read(header);
    return draft;
}

}  // namespace server
