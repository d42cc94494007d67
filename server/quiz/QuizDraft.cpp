/*
 * Turns the request's fields into a QuizDraft, or throws at the first thing wrong. Read goes
 * through PIN, title, picture and questions in that order, with ReadImage sorting the picture into
 * none, an address sent back or a new JPEG. Nothing here asks the store: whether the PIN exists is
 * settled later by QuizCalls, and whether the address is the quiz's own by QuizCover.
 */
#include "server/quiz/QuizDraft.h"

#include <string_view>

#include "server/api/ApiError.h"
#include "server/api/FieldReader.h"
#include "server/quiz/QuizErrors.h"
#include "server/quiz/QuizText.h"
#include "server/util/Base64.h"

namespace server {

namespace {

// UTF-8 takes at most four bytes a code point: longer text is refused
// before it is counted.
constexpr std::size_t kBytesPerCodePoint = 4;

[[noreturn]] void Refuse(const std::string& message) {
    throw ApiError(400, QuizErrors::kInvalidQuiz, message);
}

// A text field of the record that must not be blank: refused when it is not
// a string, blank, or longer than `maxLength` code points.
std::string Text(const Json& value, std::size_t maxLength, const char* blankMessage,
                 const std::string& tooLongMessage) {
    if (!value.is_string()) Refuse(blankMessage);
    const auto& text = value.get_ref<const std::string&>();
    // For an option of at most 200 code points this stops text over 800 bytes; 201 ASCII letters
    // pass here and fail the count below.
    if (text.size() > maxLength * kBytesPerCodePoint) Refuse(tooLongMessage);
    if (QuizText::Trim(text).empty()) Refuse(blankMessage);
    if (QuizText::Length(text) > maxLength) Refuse(tooLongMessage);
    // Trimming served the blank test alone: the text is kept with its outer blanks, and they count
    // towards the length.
    return text;
}

QuizQuestion ReadQuestion(const Json& record) {
    if (!record.is_object()) Refuse("Pergunta inválida.");
    QuizQuestion q;
    // A missing key goes in as null, which Text refuses as not a string, so absent and blank share
    // one message.
    q.question = Text(record.contains("question") ? record["question"] : Json(),
                      QuizDraft::kMaxQuestionLength, "Preencha o enunciado!",
                      "O enunciado pode ter no máximo " +
                          std::to_string(QuizDraft::kMaxQuestionLength) + " caracteres.");
    const Json options = record.contains("options") ? record["options"] : Json();
    if (!options.is_array() || (options.size() != 2 && options.size() != 3)) {
        Refuse("Cada pergunta deve ter 2 opções (verdadeiro ou falso) ou 3 opções.");
    }
    for (const Json& option : options) {
        q.options.push_back(Text(option, QuizDraft::kMaxOptionLength, "Preencha todas as opções!",
                                 "Cada opção pode ter no máximo " +
                                     std::to_string(QuizDraft::kMaxOptionLength) + " caracteres."));
    }
    const Json correct = record.contains("correct_option") ? record["correct_option"] : Json();
    if (!correct.is_number_integer()) Refuse("Marque a resposta certa de cada pergunta.");
    // An unsigned number past the signed range reads negative: refused too.
    q.correctOption = correct.get<int64_t>();
    // The index is zero-based: with two options 0 and 1 pass, and 2 is refused.
    if (q.correctOption < 0 || q.correctOption >= static_cast<int64_t>(q.options.size())) {
        Refuse("Marque a resposta certa de cada pergunta.");
    }
    return q;
}

void ReadImage(const Json& fields, QuizDraft& draft) {
    const auto it = fields.find("image");
    // Absent, null and "" leave Image::None, which on an edit drops the present cover. To keep it,
    // a client sends its address back.
    if (it == fields.end() || it->is_null()) return;
    if (!it->is_string()) throw ApiError::MissingField("image");
    const auto& text = it->get_ref<const std::string&>();
    if (text.empty()) return;
    // A leading '#' marks the Base64 of a new picture; other text is taken as an address, compared
    // with the present one in QuizCover.
    if (text.front() != '#') {
        draft.image = QuizDraft::Image::Same;
        draft.imageAddress = text;
        return;
    }
    // Base64 takes four characters for three bytes.
    if (text.size() > QuizDraft::kMaxImageBytes / 3 * 4 + 8) {
        // The bound is 524288 / 3 * 4 + 8 = 699056 characters. The largest picture takes 699052
        // and the '#', so the 8 cover the marker and the group lost to integer division.
        throw ApiError(413, QuizErrors::kInvalidQuiz, "A imagem é grande demais.");
    }
    auto bytes = Base64::Decode(std::string_view(text).substr(1));
    // A JPEG starts with its SOI marker and a second marker.
    if (!bytes || bytes->size() < 4 || static_cast<unsigned char>((*bytes)[0]) != 0xFF ||
        static_cast<unsigned char>((*bytes)[1]) != 0xD8 ||
        static_cast<unsigned char>((*bytes)[2]) != 0xFF) {
        Refuse("Imagem inválida: escolha uma foto JPEG.");
    }
    // The text bound is slightly loose: 699052 characters can hold 524289 bytes, one too many, so
    // the decoded size is tested too.
    if (bytes->size() > QuizDraft::kMaxImageBytes) {
        throw ApiError(413, QuizErrors::kInvalidQuiz, "A imagem é grande demais.");
    }
    draft.image = QuizDraft::Image::New;
    draft.jpeg = std::move(*bytes);
}

}  // namespace

QuizDraft QuizDraft::Read(const Json& fields) {
    QuizDraft draft;
    const FieldReader reader(fields);
    // SetQuiz branches on whether this is set, while its look-up reads the field from the call
    // again.
    if (reader.Has("pin")) draft.pin = reader.String("pin", 64);

    const std::string name = reader.OptionalString("name", "", kMaxNameLength * kBytesPerCodePoint);
    draft.name = std::string(QuizText::Trim(name));
    if (draft.name.empty()) Refuse("Preencha o título");
    if (QuizText::Length(draft.name) > kMaxNameLength) {
        Refuse("O título pode ter no máximo " + std::to_string(kMaxNameLength) + " caracteres.");
    }

    ReadImage(fields, draft);

    const auto questions = fields.find("questions");
    if (questions == fields.end() || !questions->is_array()) {
        throw ApiError::MissingField("questions");
    }
    if (questions->empty()) Refuse("A sala deve ter ao menos uma questão!");
    if (questions->size() > kMaxQuestions) {
        Refuse("Limite de " + std::to_string(kMaxQuestions) + " perguntas");
    }
    for (const Json& record : *questions) draft.questions.push_back(ReadQuestion(record));
    // The first question sets the type: option counts of 2, 2 and 3 are refused.
    for (const QuizQuestion& q : draft.questions) {
        if (q.options.size() != draft.questions.front().options.size()) {
            Refuse("As perguntas de uma sala devem ser todas do mesmo tipo.");
        }
    }
    return draft;
}

}  // namespace server
