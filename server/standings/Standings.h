#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// The standings and leagues domain: "ranking" and the league functions.
class Standings {
  public:
    static void Register(FunctionTable& table);
};

}  // namespace server
