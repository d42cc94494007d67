#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// Fills the "/app" table with every domain's functions.
class Functions {
  public:
    static void RegisterAll(FunctionTable& table);
};

}  // namespace server
