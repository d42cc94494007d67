#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/JSON.h"

namespace vorn {

// The single-player question bank: every question of every category, as the
// server sends it in one text and as the device keeps it in "questions.sav".
// The bank stays raw: one text line per question, split once per load; a
// line is parsed only when a round picks it. Priority groups (ranges of
// question ids with a probability) are turned into positions of those lines.
//
// A base of Server: reach these as Server::questionStatus() and so on. Main
// thread only.
class ServerQuestions {
  public:
    enum class QuestionStatus : std::int32_t {
        NONE = 0,     // nothing loaded yet
        LOADING = 1,  // the bank is being downloaded
        FAIL = 2,     // neither a download nor the file gave a bank
        DONE = 3,     // the bank is loaded and ready
    };

    // The question lines of one category, in text order. The lines are views
    // into the bank text, which every copy of this list keeps alive.
    class QuestionLines {
      public:
        QuestionLines() = default;
        QuestionLines(std::shared_ptr<const std::string> text, std::vector<std::string_view> lines)
            : text_(std::move(text)), lines_(std::move(lines)) {}

        std::size_t size() const noexcept { return lines_.size(); }
        bool empty() const noexcept { return lines_.empty(); }
        std::string_view operator[](std::size_t i) const { return lines_[i]; }
        std::string_view at(std::size_t i) const { return lines_.at(i); }
        auto begin() const noexcept { return lines_.begin(); }
        auto end() const noexcept { return lines_.end(); }

      private:
        std::shared_ptr<const std::string> text_;
        std::vector<std::string_view> lines_;
    };

    // One priority group of one category, built against the bank loaded at
    // that moment.
    class PriorityGroup {
      public:
        std::string categoryId;
        float prob = 0;
        // The group's "idRanges" as received.
        JSON idRanges;
        // Positions, in the category's lines, of the questions whose id lies
        // in one of the ranges, in line order.
        std::vector<std::int32_t> questionsIndex;

        // A malformed range or line is logged; the group keeps the positions
        // found before it. Without lines for catId the group stays empty.
        PriorityGroup(std::string catId, const JSON& priorityGroupJson);
    };

    using QuestionsCrude = std::map<std::string, QuestionLines, std::less<>>;
    using QuestionPriorities = std::map<std::string, std::vector<PriorityGroup>, std::less<>>;

    // Seconds the download may take.
    static constexpr double QUESTIONS_TIMEOUT = 1000;
    // The bank file's name in the app's data folder.
    static constexpr const char* QUESTIONS_FILE = "questions.sav";

    static QuestionStatus questionStatus();
    static void SetQuestionStatus(QuestionStatus status);
    // Category id text to its question lines.
    static const QuestionsCrude& questionsCrude();
    // Category id text to its groups, in the order received.
    static const QuestionPriorities& questionPriorities();
    static void SetQuestionPriorities(QuestionPriorities priorities);

    // "NONE", "LOADING", "FAIL" or "DONE".
    static const char* StatusName(QuestionStatus status);

    // ----- Version ------------------------------------------------------------

    // The bank version the device holds (the global document's
    // "questionsLastUpdate"), 1 when none: what the start-up synchronisation
    // sends as "questions" of its returnInfos.
    static std::int64_t QuestionsLastUpdate();
    // The start-up synchronisation's answer "questionsLastUpdate": when it is
    // true (a newer bank), downloads it. Returns whether a download started.
    static bool CheckQuestionsLastUpdate(const JSON& questionsLastUpdate);

    // ----- Loading ------------------------------------------------------------

    // Downloads the bank outside the API call queue. Ignored while a download
    // runs. On success the bank is saved, used at once and its version
    // stored; on failure the file on the device is used when there is one,
    // and the stored version stays, so the next start asks again.
    static void LoadServerQuestions(std::int64_t questionsLastUpdate);
    // Loads the bank file; only from NONE (a download takes precedence).
    static void LoadLocalQuestions();
    // Rebuilds questionsCrude from a bank text: pieces cut at degree signs,
    // the first ignored, then pairs of category id and block; a block is cut
    // at newlines (empty lines are no questions). A last id without its block
    // is skipped. A repeated id keeps its last block.
    static void FillQuestionsCrude(std::string questionsStr);
    // Rebuilds questionPriorities from the global document's
    // "questionPriorities" against the loaded bank.
    static void SetPriorityQuestions();
    // Writes the bank text, scrambled, over the bank file (atomically).
    // False, logged, when it could not be written.
    static bool SaveLocalQuestions(std::string_view questionsStr);

    // The bank file's full path.
    static std::string QuestionsFilePath();
    // The id of a question line: the integer after the first `id":`, up to
    // the next comma. Throws std::invalid_argument when there is none.
    static std::int32_t LineId(std::string_view line);

    // Back to the start state (tests); a download in flight is ignored when
    // it ends.
    static void Reset();

  private:
    // The category blocks of a bank text, views into the shared text.
    static QuestionsCrude SplitBank(std::shared_ptr<const std::string> text);
    // Reads the bank file into the bank; false (logged, status untouched)
    // when there is none, it cannot be read or it holds no category.
    static bool LoadQuestionsFile();
    static void OnDownloaded(std::int64_t questionsLastUpdate, std::string text);
    static void OnDownloadFailed(const std::string& reason);
};

}  // namespace vorn
