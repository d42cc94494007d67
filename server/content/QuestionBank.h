#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store/QuestionStore.h"

namespace server {

// The single-player bank as the client downloads it: for each category, a
// degree sign, the category id, a degree sign, then one JSON question line
// per question joined by newlines. Each line is {"id", "question",
// "options"} with "id" first and the right answer first among the options.
// A degree sign inside a text is written as the escape \u00b0, since a raw
// one would split the bank.
class QuestionBank {
  public:
    static std::string Build(const std::vector<QuestionRow>& questions);
    static std::string Line(const QuestionRow& question);

    // The bank of the store's current version, rebuilt only when it changed.
    const std::string& Text(QuestionStore& store);
    int64_t Version() const { return version_; }

  private:
    int64_t version_ = -1;
    std::string text_;
};

}  // namespace server
