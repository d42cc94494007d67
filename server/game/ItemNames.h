#pragma once

#include <array>
#include <cstdint>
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

    static bool IsItem(std::string_view name);
};

}  // namespace server
