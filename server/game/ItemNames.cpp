#include "server/game/ItemNames.h"

#include <algorithm>

namespace server {

bool ItemNames::IsItem(std::string_view name) {
    return std::find(kAll.begin(), kAll.end(), name) != kAll.end();
}

}  // namespace server
