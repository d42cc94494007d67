#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "server/quiz/QuizDraft.h"
#include "server/quiz/QuizImages.h"

namespace server {

// The cover picture of a quiz or journey being saved: the one its record
// asks for, written at once when it is a picked JPEG, and the file that is
// left over when the save ends either way.
class QuizCover {
  public:
    // `present`: the picture of the row saved over; nullopt for a new row.
    // Refuses with INVALIDQUIZ an address sent back that is not `present`.
    QuizCover(std::filesystem::path contentDir, const QuizDraft& draft,
              std::optional<std::string> present);

    // The resource path to save, "" for none.
    const std::string& Address() const { return address_; }
    // The save failed: a file written for it is removed.
    void Abandon();
    // The save is done: the row's former picture is removed if replaced.
    void Keep();

  private:
    QuizImages images_;
    std::optional<std::string> present_;
    std::string address_;
    bool written_ = false;
};

}  // namespace server
