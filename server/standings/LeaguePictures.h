#pragma once

#include <array>
#include <string_view>

namespace server {

// The pictures a league may show: the names of the league icons the app
// ships (assets/sprites/leagues). A league saved without one shows the flag.
class LeaguePictures {
  public:
    static constexpr std::string_view kDefault = "Ligas_bandeira";
    static constexpr std::array<std::string_view, 8> kNames = {
        "Ligas_bandeira", "Ligas_coroa", "Ligas_coruja", "Ligas_estrela",
        "Ligas_foguete",  "Ligas_livro", "Ligas_raio",   "Ligas_trofeu",
    };

    static bool Known(std::string_view name);
};

}  // namespace server
