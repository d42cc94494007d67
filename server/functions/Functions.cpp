#include "server/functions/Functions.h"

#include "server/functions/AuthFunctions.h"

namespace server {

// One line per domain file; a new domain adds its Register call here.
void Functions::RegisterAll(FunctionTable& table) {
    AuthFunctions::Register(table);
}

}  // namespace server
