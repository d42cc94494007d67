#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

// The power-up items a player can hold, by the names used in the user
// record's "items", in prizes and in the socket messages.
class ItemNames {
  public:
    static constexpr int64_t kMaxItems = 50;  // the most units of one item a player may hold

    static constexpr std::array<std::string_view, 13> kAll = {
        "Terremoto",   "Balão",    "Escudo",          "Resposta certa", "Dobradinha",
        "Metadinha",   "Congelar", "Ajuda do Mestre", "Descongelar",    "Cola",
        "Menos tempo", "Confuso",  "Deu Branco",
    };

    // Whom an item acts on: its user, one chosen opponent, every opponent.
    enum class Kind { Self, Target, All };

    static bool IsItem(std::string_view name);
    // None for a name that is no item.
    static std::optional<Kind> KindOf(std::string_view name);

    // The item that lifts a freeze; used in the answer phase only, never
    // thrown in the item phase.
    static constexpr std::string_view kUnfreeze = "Descongelar";
};

}  // namespace server
