#pragma once

#include <cstddef>

#include "server/api/FunctionTable.h"

namespace server {

// "userProgress": applies the device's progress list (each record at most
// once, see ProgressApplier) and answers with the records its `returnInfos`
// asks for (see SyncAnswer), plus "progressResult": how many records were
// applied, had been applied before, or were refused.
class ProgressFunctions {
  public:
    static constexpr std::size_t kMaxRecords = 1000;  // per call; devices merge long lists

    static void Register(FunctionTable& table);
};

}  // namespace server
