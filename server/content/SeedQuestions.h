#pragma once

#include <vector>

#include "server/store/QuestionStore.h"

namespace server {

// A small starting bank in Portuguese, one or more questions per subject
// category, written into an empty store.
class SeedQuestions {
  public:
    static std::vector<QuestionRow> All();
    // Adds All() when the store holds no question; returns true when it did.
    static bool SeedIfEmpty(QuestionStore& store, int64_t nowMs);
};

}  // namespace server
