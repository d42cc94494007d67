/*
 * Settles the cover around a save: the constructor picks the address and writes a new JPEG before
 * the row is stored. The caller then ends with Abandon, which removes that new file, or Keep,
 * which removes the replaced one.
 */
#include "server/quiz/QuizCover.h"

#include "server/api/ApiError.h"
#include "server/quiz/QuizErrors.h"

namespace server {

QuizCover::QuizCover(std::filesystem::path contentDir, const QuizDraft& draft,
                     std::optional<std::string> present)
    : images_(std::move(contentDir)), present_(std::move(present)) {
    switch (draft.image) {
        case QuizDraft::Image::None:
            break;
        case QuizDraft::Image::Same:
            if (!present_ || draft.imageAddress != *present_) {
                throw ApiError(400, QuizErrors::kInvalidQuiz,
                               "Imagem inválida: escolha uma foto JPEG.");
            }
            address_ = *present_;
            break;
        case QuizDraft::Image::New:
            address_ = images_.Save(draft.jpeg);
            written_ = true;
            break;
    }
}

void QuizCover::Abandon() {
    if (written_) images_.Remove(address_);
}

void QuizCover::Keep() {
    // Dropping the cover leaves `address_` as "", which differs from the former address, so that
    // file goes too.
    if (present_ && *present_ != address_) images_.Remove(*present_);
}

}  // namespace server
