#include "server/functions/Functions.h"

#include "server/functions/AuthFunctions.h"
#include "server/functions/PopupFunctions.h"
#include "server/functions/ProfileFunctions.h"
#include "server/functions/ProgressFunctions.h"
#include "server/functions/SearchFunctions.h"
#include "server/functions/UserFunctions.h"

namespace server {

// One line per domain file; a new domain adds its Register call here.
void Functions::RegisterAll(FunctionTable& table) {
    AuthFunctions::Register(table);
    PopupFunctions::Register(table);
    ProfileFunctions::Register(table);
    ProgressFunctions::Register(table);
    SearchFunctions::Register(table);
    UserFunctions::Register(table);
}

}  // namespace server
