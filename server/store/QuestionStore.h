#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store/Database.h"

namespace server {

struct QuestionRow {
    int64_t id = 0;
    int64_t categoryId = 0;
    std::string question;
    std::string rightOption;
    std::string wrongOption1;
    std::string wrongOption2;
};

// The single-player question bank and its version. The version is a
// millisecond time that moves forward at every change, so a device holding an
// older number knows to download the bank again, even after the store was
// rebuilt from scratch.
class QuestionStore {
  public:
    explicit QuestionStore(Database& db) : db_(db) {}

    // Adds the questions (their ids are ignored) and moves the version on.
    void Add(const std::vector<QuestionRow>& questions, int64_t nowMs);
    // Active questions by category, then id.
    std::vector<QuestionRow> AllActive();
    int64_t Count();
    // 0 while the bank has never been written.
    int64_t Version();

  private:
    void BumpVersion(int64_t nowMs);

    Database& db_;
};

}  // namespace server
