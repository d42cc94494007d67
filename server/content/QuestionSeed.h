#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "server/store/QuestionStore.h"

namespace server {

// The shipped question bank: one "<category id>.json" per category,
// {"category", "name", "questions": [{"question", "options": [right, wrong,
// wrong]}]} (see server/seed/questions/README.md).
class QuestionSeed {
  public:
    // Every file of `folder`, in category order, each in file order; nullopt
    // when the folder does not exist. Throws SeedError for a malformed file.
    static std::optional<std::vector<QuestionRow>> Load(const std::filesystem::path& folder);
    static std::vector<QuestionRow> LoadFile(const std::filesystem::path& file);
};

}  // namespace server
