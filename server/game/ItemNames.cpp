/*
 * Finds item names by exact, case-sensitive match and tells whom each acts on.
 */
#include "server/game/ItemNames.h"

#include <algorithm>

namespace server {

bool ItemNames::IsItem(std::string_view name) {
    return std::find(kAll.begin(), kAll.end(), name) != kAll.end();
}

std::optional<ItemNames::Kind> ItemNames::KindOf(std::string_view name) {
    if (!IsItem(name)) return std::nullopt;
    if (name == "Terremoto" || name == "Balão" || name == "Metadinha" || name == "Congelar" ||
        name == "Cola" || name == "Confuso" || name == "Deu Branco") {
        return Kind::Target;
    }
    if (name == "Menos tempo") return Kind::All;
    // Every other name in kAll ends here, so a new item counts as Self until listed above.
    return Kind::Self;
}

}  // namespace server
