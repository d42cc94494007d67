/*
 * Turns a JSON list of bots into the profiles a match can seat. A file that cannot be opened is an
 * accepted case and yields one built-in bot, while a file that opens must be right in full: the
 * first bad entry throws SeedError with the file and the entry's index, counted from 0, and no
 * partial roster comes out. A roster returned by Load therefore holds at least one bot.
 */
#include "server/match/BotRoster.h"

#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "server/api/JsonText.h"
#include "server/content/SeedError.h"

namespace server {

BotRoster BotRoster::Load(const std::filesystem::path& file) {
    BotRoster roster;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Warning("bots: no file " + file.string() + "; one plain bot plays");
        roster.bots_.push_back({"Robô", "", 0, 0.5});
        return roster;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto json = JsonText::Parse(text.str());
    const std::string where = file.string();
    if (!json || !json->is_array() || json->empty()) {
        throw SeedError(where + ": not a non-empty list of bots");
    }
    for (std::size_t i = 0; i < json->size(); ++i) {
        const Json& bot = (*json)[i];
        const std::string entry = where + " entry " + std::to_string(i);
        // Each check asks for the key, then its type, then its value, because the later reads rely
        // on the earlier answers; keep that order when adding a field.
        if (!bot.is_object() || !bot.contains("name") || !bot["name"].is_string() ||
            bot["name"].get<std::string>().empty()) {
            throw SeedError(entry + ": \"name\" must be a non-empty text");
        }
        if (!bot.contains("thumbnail") || !bot["thumbnail"].is_string()) {
            throw SeedError(entry + ": \"thumbnail\" must be a text");
        }
        if (!bot.contains("level") || !bot["level"].is_number_integer() ||
            bot["level"].get<int64_t>() < 0 || bot["level"].get<int64_t>() > 9) {
            throw SeedError(entry + ": \"level\" must be 0 to 9");
        }
        if (!bot.contains("skill") || !bot["skill"].is_number() || bot["skill"].get<double>() < 0 ||
            bot["skill"].get<double>() > 1) {
            throw SeedError(entry + ": \"skill\" must be 0 to 1");
        }
        roster.bots_.push_back({bot["name"].get<std::string>(), bot["thumbnail"].get<std::string>(),
                                bot["level"].get<int64_t>(), bot["skill"].get<double>()});
    }
    return roster;
}

}  // namespace server
