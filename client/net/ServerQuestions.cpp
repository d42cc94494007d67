/*
 * Holds the question bank as raw text lines by category and works out which lines each priority
 * group covers. A download is split, saved and put in place; when it yields no bank, the file on
 * the device is read instead. Both ways finish with SetPriorityQuestions, which has to follow the
 * change of bank because the groups keep positions of lines in it. The status steers this: LOADING
 * turns a second download away, and the local load runs only from NONE. A line is not parsed here
 * beyond its id.
 */
#include "client/net/ServerQuestions.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <utility>

#include "client/core/GlobalLog.h"
#include "client/data/LocalStorage.h"
#include "client/net/Request.h"
#include "client/net/Server.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct ServerQuestionsState {
    // A local load goes from NONE straight to DONE or FAIL, a download passes through LOADING.
    // From DONE or FAIL a new download may start.
    ServerQuestions::QuestionStatus questionStatus = ServerQuestions::QuestionStatus::NONE;
    ServerQuestions::QuestionsCrude questionsCrude;
    // The groups index the lines of `questionsCrude` and are out of date once that bank is
    // replaced, until SetPriorityQuestions runs again.
    ServerQuestions::QuestionPriorities questionPriorities;
    // Bumped by Reset, so that a download of an earlier run is dropped.
    std::uint64_t generation = 0;
};
ServerQuestionsState state;

// U+00B0 in UTF-8. Its second byte is also the tail of other characters, so
// the two bytes are searched together.
constexpr std::string_view kDegreeSign = "\xC2\xB0";
// Matches the end of a quoted key, with no space before the colon. LineId takes the first match,
// so no other key ending in these letters may stand before the id in a line.
constexpr std::string_view kIdKey = "id\":";
constexpr const char* kGlobalStorage = "global";
constexpr const char* kLastUpdateKey = "questionsLastUpdate";
constexpr const char* kPrioritiesKey = "questionPriorities";

// The result is a view into `s` and lives no longer than its text; a string of blanks gives an
// empty view.
std::string_view TrimSpaces(std::string_view s) {
    constexpr std::string_view kSpaces = " \t\r\n";
    const std::size_t first = s.find_first_not_of(kSpaces);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
}

// Lines of one block, without empty ones.
std::vector<std::string_view> SplitLines(std::string_view block) {
    // The position in this list is the index a priority group stores, so skipping empty lines
    // affects the numbering: "a\n\nb" gives a at 0 and b at 1.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= block.size()) {
        std::size_t end = block.find('\n', start);
        if (end == std::string_view::npos) end = block.size();
        if (end > start) lines.push_back(block.substr(start, end - start));
        // At the end of the block `end` is its size, so `start` passes the size and the loop
        // stops, with or without a final line break.
        start = end + 1;
    }
    return lines;
}

// An integer of a range bound; a missing or non-integer bound is malformed.
std::int64_t RangeBound(const JSON& range, const char* key) {
    const JSON bound = range[key];
    if (bound.type() != JSONTYPE::LONG && bound.type() != JSONTYPE::DOUBLE) {
        throw std::invalid_argument(std::string("idRanges entry without an integer \"") + key +
                                    "\": " + range.ToString());
    }
    return bound.AsLong();
}

// Both ends belong to the range: 10 to 20 covers 10 and 20. A begin above its end covers nothing.
struct IdRange {
    std::int64_t begin;
    std::int64_t end;
};

// The ranges are kept as bounds: a range as wide as the integers must not
// cost memory in proportion to its width.
std::vector<IdRange> ReadRanges(const JSON& idRanges) {
    // Everything is checked before an id is compared, so a malformed list throws with no line
    // chosen; the PriorityGroup constructor catches it.
    if (!idRanges.IsList()) {
        throw std::invalid_argument("idRanges is not a list: " + (idRanges.IsNullRef()
                                                                      ? std::string("null")
                                                                      : idRanges.ToString()));
    }
    std::vector<IdRange> ranges;
    for (const JSON& range : *idRanges.list()) {
        if (!range.IsMap()) throw std::invalid_argument("idRanges entry is not an object");
        ranges.push_back({RangeBound(range, "begin"), RangeBound(range, "end")});
    }
    return ranges;
}

// Stops at the first range that fits, so overlapping ranges do not select a line twice. The id is
// widened to 64 bits for the comparison, and bounds beyond 32 bits work.
bool Wanted(const std::vector<IdRange>& ranges, std::int32_t id) {
    for (const IdRange& range : ranges) {
        if (range.begin <= id && id <= range.end) return true;
    }
    return false;
}

LocalStorage* GlobalStorage() {
    return LocalStorage::Get(kGlobalStorage, true);
}

}  // namespace

// ----- State -----------------------------------------------------------------

ServerQuestions::QuestionStatus ServerQuestions::questionStatus() {
    return state.questionStatus;
}
void ServerQuestions::SetQuestionStatus(QuestionStatus status) {
    state.questionStatus = status;
}
const ServerQuestions::QuestionsCrude& ServerQuestions::questionsCrude() {
    return state.questionsCrude;
}
const ServerQuestions::QuestionPriorities& ServerQuestions::questionPriorities() {
    return state.questionPriorities;
}
void ServerQuestions::SetQuestionPriorities(QuestionPriorities priorities) {
    state.questionPriorities = std::move(priorities);
}

// ----- PriorityGroup -------------------------------------------------------------

ServerQuestions::PriorityGroup::PriorityGroup(std::string catId, const JSON& priorityGroupJson)
    : categoryId(std::move(catId)),
      prob(priorityGroupJson["prob"].AsFloat()),
      idRanges(priorityGroupJson["idRanges"]) {
    const auto lines = state.questionsCrude.find(categoryId);
    // A category the bank does not hold leaves a group with its probability and ranges but no
    // lines.
    if (lines == state.questionsCrude.end()) return;
    // Malformed ranges leave the group without lines. A line whose id cannot be read ends the
    // scan, and the positions found before it are kept.
    try {
        const std::vector<IdRange> ranges = ReadRanges(idRanges);
        for (std::size_t i = 0; i < lines->second.size(); ++i) {
            // With the range 10 to 20 and lines of ids 5, 12 and 20, the group gets the positions
            // 1 and 2, not the ids.
            if (Wanted(ranges, LineId(lines->second[i]))) {
                questionsIndex.push_back(static_cast<std::int32_t>(i));
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN PriorityGroup: ") + e.what() +
                           " STACKTRACE: " + GlobalLog::StackTrace());
    }
}

// ----- Status and version ---------------------------------------------------------

const char* ServerQuestions::StatusName(QuestionStatus status) {
    // There is no default case, so a compiler can warn when a new status is not handled; the
    // return after the switch answers for a value outside the enumerators.
    switch (status) {
        case QuestionStatus::NONE:
            return "NONE";
        case QuestionStatus::LOADING:
            return "LOADING";
        case QuestionStatus::FAIL:
            return "FAIL";
        case QuestionStatus::DONE:
            return "DONE";
    }
    return "UNKNOWN";
}

// A missing version, a stored 0 and a read that throws all give 1, so the caller does not get 0.
std::int64_t ServerQuestions::QuestionsLastUpdate() {
    try {
        const JSON stored = GlobalStorage()->data[kLastUpdateKey];
        if (stored.AsBool() && stored.AsLong() != 0) return stored.AsLong();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("QuestionsLastUpdate: ") + e.what());
    }
    return 1;
}

// True means that a download was started. The value is not compared with the stored version: a
// value that counts as true is enough.
bool ServerQuestions::CheckQuestionsLastUpdate(const JSON& questionsLastUpdate) {
    if (!questionsLastUpdate.AsBool()) return false;
    if (state.questionStatus == QuestionStatus::LOADING) return false;
    LoadServerQuestions(questionsLastUpdate.AsLong());
    return true;
}

// ----- Download --------------------------------------------------------------------

void ServerQuestions::LoadServerQuestions(std::int64_t questionsLastUpdate) {
    if (state.questionStatus == QuestionStatus::LOADING) return;
    // Set before the request goes out, so that another call made while it runs returns at once.
    state.questionStatus = QuestionStatus::LOADING;
    engine::Log::Info("GetServerQuestions " + std::to_string(questionsLastUpdate));

    // The handlers compare this copy with the current count. If Reset raised it from 3 to 4
    // meanwhile, an answer carrying 3 is dropped and the state stays as Reset left it.
    const std::uint64_t generation = state.generation;
    auto request = std::make_shared<Request>(
        Server::serverURL() + "/getQuestions", JSON::Null(),
        [generation, questionsLastUpdate](const std::string& text) {
            if (generation == state.generation) OnDownloaded(questionsLastUpdate, text);
        },
        [generation](JSON error) {
            if (generation != state.generation) return;
            OnDownloadFailed(error.ToString());
        });
    request->Send(QUESTIONS_TIMEOUT);
}

void ServerQuestions::OnDownloaded(std::int64_t questionsLastUpdate, std::string text) {
    engine::Log::Info("GetServerQuestions resp " + std::to_string(text.size()));
    // The lines are views into this one copy, which is also what is saved.
    const auto shared = std::make_shared<const std::string>(std::move(text));
    // Split into a local first: an unreadable or empty answer leaves the bank in memory untouched.
    QuestionsCrude bank;
    try {
        bank = SplitBank(shared);
    } catch (const std::exception& e) {
        OnDownloadFailed(std::string("the questions text could not be read: ") + e.what());
        return;
    }
    // An answer without a single category would replace a good bank by
    // nothing; it is taken as a failed download instead.
    if (bank.empty()) {
        OnDownloadFailed("the questions text holds no category");
        return;
    }
    // The version is stored only once the file holds the bank it names, so
    // that a bank that could not be saved is asked for again.
    if (SaveLocalQuestions(*shared)) {
        // If only the version cannot be stored, the new bank is still used in this run.
        try {
            LocalStorage* global = GlobalStorage();
            global->data.Set(kLastUpdateKey, JSON(questionsLastUpdate));
            global->Save();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("GetServerQuestions: cannot store the version: ") +
                               e.what());
        }
    }
    // The bank goes in before the priorities, whose groups look their lines up in it, and DONE is
    // set when both are ready.
    state.questionsCrude = std::move(bank);
    SetPriorityQuestions();
    state.questionStatus = QuestionStatus::DONE;
}

// A failed download ends in FAIL only when the file cannot provide a bank either.
void ServerQuestions::OnDownloadFailed(const std::string& reason) {
    engine::Log::Warning("GetServerQuestions ERROR: " + reason);
    // Single-player keeps working on the bank the device already holds; its
    // version is left as it was, so the next start asks again.
    state.questionStatus = LoadQuestionsFile() ? QuestionStatus::DONE : QuestionStatus::FAIL;
}

// ----- Local file --------------------------------------------------------------------

std::string ServerQuestions::QuestionsFilePath() {
    return LocalStorage::Folder() + "/" + QUESTIONS_FILE;
}

void ServerQuestions::LoadLocalQuestions() {
    // Once a download has begun or a bank has been loaded, the file must not replace the result,
    // which may be newer.
    if (state.questionStatus != QuestionStatus::NONE) {
        engine::Log::Info(std::string("LoadLocalQuestions ignored, questionStatus ") +
                          StatusName(state.questionStatus));
        return;
    }
    if (LoadQuestionsFile()) {
        state.questionStatus = QuestionStatus::DONE;
        return;
    }
    state.questionStatus = QuestionStatus::FAIL;
    // Without a readable file the stored version no longer describes what
    // the device holds; forgetting it makes the next start download again.
    try {
        LocalStorage* global = GlobalStorage();
        // Saved only when there is a version to clear. QuestionsLastUpdate then answers 1.
        if (!global->data[kLastUpdateKey].IsNull()) {
            global->data.Set(kLastUpdateKey, JSON::Null());
            global->Save();
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LoadLocalQuestions: cannot clear the version: ") +
                           e.what());
    }
}

// Sets no status, as its two callers treat a failure differently. When it returns false, the bank
// and priorities in memory are as before.
bool ServerQuestions::LoadQuestionsFile() {
    std::string text;
    try {
        text = LocalStorage::ReadCrypto(QuestionsFilePath());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Problem loading questions : ") + e.what());
        return false;
    }
    QuestionsCrude bank = SplitBank(std::make_shared<const std::string>(std::move(text)));
    if (bank.empty()) {
        engine::Log::Error("Problem loading questions : " + QuestionsFilePath() +
                           " holds no category");
        return false;
    }
    state.questionsCrude = std::move(bank);
    SetPriorityQuestions();
    return true;
}

// A failure is returned rather than thrown, because OnDownloaded uses the result to decide whether
// the version may be stored.
bool ServerQuestions::SaveLocalQuestions(std::string_view questionsStr) {
    try {
        LocalStorage::WriteCrypto(QuestionsFilePath(), questionsStr);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SaveLocalQuestions: ") + e.what());
        return false;
    }
}

// ----- Raw bank ----------------------------------------------------------------------

ServerQuestions::QuestionsCrude ServerQuestions::SplitBank(
    std::shared_ptr<const std::string> text) {
    // The views point into `*text`, so `text` is handed on with each category's lines to keep the
    // string alive as long as they are.
    const std::string_view all(*text);

    // The pieces after the first degree sign, in order.
    std::vector<std::string_view> pieces;
    // Names and blocks alternate, each after a sign: "°1°lines°2°lines" gives the pieces 1, lines,
    // 2, lines. Text before the first sign is ignored, and text without a sign gives an empty
    // bank.
    std::size_t sign = all.find(kDegreeSign);
    while (sign != std::string_view::npos) {
        const std::size_t start = sign + kDegreeSign.size();
        sign = all.find(kDegreeSign, start);
        // The last piece has no sign after it and runs to the end of the text.
        const std::size_t end = sign == std::string_view::npos ? all.size() : sign;
        pieces.push_back(all.substr(start, end - start));
    }

    QuestionsCrude bank;
    // Takes a name and its block at a time. Of 5 pieces, the first 4 make two categories and the
    // fifth, a name without a block, is only logged. When a category comes twice, the later block
    // replaces the earlier one.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        bank.insert_or_assign(std::string(pieces[i]),
                              QuestionLines(text, SplitLines(pieces[i + 1])));
    }
    if (pieces.size() % 2 == 1) {
        engine::Log::Warning("FillQuestionsCrude: category " + std::string(pieces.back()) +
                             " has no question block; skipped");
    }
    return bank;
}

// Replaces the bank alone: the status, the file and the priority groups stay as they are, so the
// groups have to be rebuilt before their positions are used with the new lines.
void ServerQuestions::FillQuestionsCrude(std::string questionsStr) {
    state.questionsCrude = SplitBank(std::make_shared<const std::string>(std::move(questionsStr)));
}

// Reads the id by text search instead of parsing the whole line: from {"id": 42, ...} it cuts out
// the part between colon and comma and returns 42.
std::int32_t ServerQuestions::LineId(std::string_view line) {
    const std::size_t key = line.find(kIdKey);
    if (key == std::string_view::npos) {
        throw std::invalid_argument("question line without an id: " +
                                    std::string(line.substr(0, 80)));
    }
    const std::size_t start = key + kIdKey.size();
    // The comma marks the end of the number, so the id may not be the last field of a line.
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
        throw std::invalid_argument("question line without a comma after its id: " +
                                    std::string(line.substr(0, 80)));
    }
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
    // +7" becomes "7".
    std::string_view digits = TrimSpaces(line.substr(start, comma - start));
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int32_t id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole text must be used up and fit 32 bits: "12x" stops early and 3000000000 is out of
    // range, so both are refused.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        throw std::invalid_argument("question line with a bad id \"" + std::string(digits) + "\"");
    }
    return id;
}

// ----- Priorities ----------------------------------------------------------------------

void ServerQuestions::SetPriorityQuestions() {
    // Emptied first, so that missing or malformed priorities do not leave groups with positions in
    // the former bank.
    state.questionPriorities = QuestionPriorities();
    try {
        const JSON stored = GlobalStorage()->data[kPrioritiesKey];
        engine::Log::Info("Server.SetPriorityQuestions = " + stored.ToString());
        // No stored priorities is a normal case, which ends with none and no error.
        if (!stored.AsBool()) return;
        if (!stored.IsMap()) throw std::invalid_argument("questionPriorities is not an object");
        for (const auto& [catId, groups] : *stored.dict()) {
            // The entry is made before its groups are checked. Malformed groups therefore leave
            // this category with an empty list, end the loop, and keep the categories read before
            // it.
            auto& list = state.questionPriorities[catId];
            if (!groups.IsList()) {
                throw std::invalid_argument("the groups of category " + catId + " are not a list");
            }
            // Each group finds its lines while it is constructed, from the bank in `state` at that
            // moment.
            for (const JSON& group : *groups.list()) list.emplace_back(catId, group);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN SetPriorityQuestions: ") + e.what() +
                           " STACKTRACE: " + GlobalLog::StackTrace());
    }
}

// ----- Start state -----------------------------------------------------------------------

void ServerQuestions::Reset() {
    state.questionStatus = QuestionStatus::NONE;
    state.questionsCrude.clear();
    state.questionPriorities.clear();
    // Raised, not set back to 0: a repeated number would let an answer from an earlier run
    // through. The file and the stored version are not touched.
    ++state.generation;
}

}  // namespace vorn
