#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace server {

// A player the server plays itself, to fill the seats nobody took.
struct BotProfile {
    std::string name;
    std::string thumbnail;  // a resource path
    int64_t level = 0;
    double skill = 0.5;  // the chance of a right answer
};

// The bots of `<seed>/bots/bots.json`: a list of {"name", "thumbnail",
// "level" (0 to 9), "skill" (0 to 1)}.
class BotRoster {
  public:
    // A missing file gives one plain bot; a malformed one throws SeedError.
    static BotRoster Load(const std::filesystem::path& file);

    const std::vector<BotProfile>& All() const { return bots_; }

  private:
    std::vector<BotProfile> bots_;
};

}  // namespace server
