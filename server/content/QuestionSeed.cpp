/*
 * Turns a folder of question files into one list of rows. Load finds the files, orders them by the
 * id in their names and passes each to LoadFile, which checks the content and builds the rows. The
 * first malformed file stops the whole load with an exception, so a caller never gets part of a
 * bank.
 */
#include "server/content/QuestionSeed.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "server/content/SeedError.h"
#include "server/content/SeedFields.h"

namespace server {

namespace {
// The category id a file is named after, or 0.
int64_t IdFromName(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    int64_t id = 0;
    auto [ptr, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), id);
    // The whole name must be a number: "12" gives 12, but "12a" stops at the "a" and gives 0.
    // Zero, negative and overflowing numbers give 0 as well.
    return ec == std::errc() && ptr == stem.data() + stem.size() && id > 0 ? id : 0;
}
}  // namespace

std::vector<QuestionRow> QuestionSeed::LoadFile(const std::filesystem::path& file) {
    const Json content = SeedFields::ReadFile(file);
    const SeedFields top(content, file.string());
    const int64_t category = top.Int("category");
    // Load orders by the file name while the rows carry this number, so the two must agree:
    // "3.json" with category 4 is refused.
    if (category != IdFromName(file)) top.Fail("\"category\" differs from the file name");
    // Demanded from the file but not stored in the rows.
    top.Text("name");

    std::vector<QuestionRow> rows;
    const Json& questions = top.Array("questions");
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const SeedFields q(questions[i], file.string() + ": question " + std::to_string(i + 1));
        QuestionRow row;
        row.categoryId = category;
        row.question = q.Text("question");
        const Json& options = q.Array("options");
        // Must come before the options are read by position below.
        if (options.size() != 3) q.Fail("\"options\" must hold exactly three texts");
        for (const Json& option : options) {
            if (!option.is_string() || option.get_ref<const std::string&>().empty()) {
                q.Fail("every option must be a text that is not empty");
            }
        }
        // The position decides the role: the first option is the right answer.
        row.rightOption = options[0].get<std::string>();
        row.wrongOption1 = options[1].get<std::string>();
        row.wrongOption2 = options[2].get<std::string>();
        // All three pairs are compared as exact text, so "a", "b", "a" is refused while "a" and
        // "A" differ.
        if (row.rightOption == row.wrongOption1 || row.rightOption == row.wrongOption2 ||
            row.wrongOption1 == row.wrongOption2) {
            q.Fail("the three options must differ");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::vector<QuestionRow>> QuestionSeed::Load(const std::filesystem::path& folder) {
    std::error_code ec;
    // No folder gives nullopt, whereas an existing folder without question files gives an empty
    // list.
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    // A directory is listed in no fixed order. The map sorts by number, so 2 comes before 10.
    std::map<int64_t, std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Other files, such as a README.md, are skipped; a ".json" file with a wrong name is
        // refused below.
        if (entry.path().extension() != ".json" || !entry.is_regular_file()) continue;
        const int64_t id = IdFromName(entry.path());
        if (id == 0) throw SeedError(entry.path().string() + ": not named after a category id");
        files.emplace(id, entry.path());
    }
    std::vector<QuestionRow> all;
    for (const auto& [id, file] : files) {
        std::vector<QuestionRow> rows = LoadFile(file);
        std::move(rows.begin(), rows.end(), std::back_inserter(all));
    }
    return all;
}

}  // namespace server
