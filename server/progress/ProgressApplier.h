#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "server/ServerContext.h"
#include "server/progress/ProgressRecord.h"

namespace server {

// Applies one user's progress records, each at most once: the parts of a
// record whose times were applied before (its first answer was lost and the
// device sent it again, maybe merged with newer records) are left out. Run
// inside the caller's transaction.
class ProgressApplier {
  public:
    // `pointsBudget`: the most score points the records of one call may add
    // together; records past it are refused.
    ProgressApplier(ServerContext& server, int64_t userId, int64_t pointsBudget)
        : server_(server), userId_(userId), pointsLeft_(pointsBudget) {}

    enum class Outcome {
        Applied,   // what was new in it now counts
        Repeated,  // every time it stands for was applied before
        Refused,   // it contradicts what was applied before; nothing counted
    };
    struct Result {
        Outcome outcome;
        std::string refusal;
    };

    Result Apply(const ProgressRecord& record);
    // Raises the level to what the total score has reached and credits the
    // bonus of each level passed.
    void RaiseLevelByScore();

  private:
    void AddScore(int64_t categoryId, const std::map<std::string, int64_t>& added);
    void AddItems(const std::map<std::string, int64_t>& added);
    void ReachLevel(int64_t level);

    ServerContext& server_;
    int64_t userId_;
    int64_t pointsLeft_;
};

}  // namespace server
