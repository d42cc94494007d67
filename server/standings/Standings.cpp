#include "server/standings/Standings.h"

#include "server/standings/LeagueFunctions.h"
#include "server/standings/RankingFunctions.h"

namespace server {

void Standings::Register(FunctionTable& table) {
    LeagueFunctions::Register(table);
    RankingFunctions::Register(table);
}

}  // namespace server
