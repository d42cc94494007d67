/*
 * Draws prizes in two steps, first a class by weight and then an item within it, and tallies
 * repeats by name.
 */
#include "server/match/PrizeDraw.h"

#include <array>
#include <vector>

namespace server {

namespace {
struct RarityClass {
    int weight;
    std::vector<const char*> items;
};
const std::array<RarityClass, 4>& Classes() {
    static const std::array<RarityClass, 4> classes{{
        {10, {"Balão", "Terremoto", "Escudo"}},
        {15, {"Dobradinha", "Metadinha", "Resposta certa"}},
        {20, {"Ajuda do Mestre", "Congelar", "Descongelar"}},
        {20, {"Menos tempo", "Confuso", "Cola", "Deu Branco"}},
    }};
    return classes;
}
}  // namespace

std::map<std::string, int64_t> PrizeDraw::Items(int count, std::mt19937& random) {
    std::map<std::string, int64_t> drawn;
    // The weights are relative and sum to 65, so the first class comes up 10/65 of the time, about
    // 15%, and each of its three items about 5%.
    std::discrete_distribution<std::size_t> pick(
        {double(Classes()[0].weight), double(Classes()[1].weight), double(Classes()[2].weight),
         double(Classes()[3].weight)});
    // A count of zero or less gives an empty map.
    for (int i = 0; i < count; ++i) {
        const RarityClass& rarity = Classes()[pick(random)];
        const std::size_t k =
            std::uniform_int_distribution<std::size_t>(0, rarity.items.size() - 1)(random);
        ++drawn[rarity.items[k]];
    }
    return drawn;
}

}  // namespace server
