#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// "getPromotions": the promotion of the shipped content whose dates hold
// now ({image, name, link}), for the main menu. The start-up pop-up itself
// rides on "userProgress" (server/progress/SyncAnswer).
class PopupFunctions {
  public:
    static void Register(FunctionTable& table);
};

}  // namespace server
