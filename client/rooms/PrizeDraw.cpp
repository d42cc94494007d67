/*
 * Draws each prize with two dice throws, a weighted one for the class and an even one within it,
 * and counts repeats in a map by name.
 */
#include "client/rooms/PrizeDraw.h"

#include <algorithm>

#include "engine/platform/Random.h"

namespace vorn {

// The weights add up to 65, so "Cola" has a chance of 20/65/4, or 1 in 13. A class needs at least
// one item, because DrawItem clamps to n - 1.
const std::vector<PrizeDraw::RarityClass> PrizeDraw::itemsByRarity = {
    {"fantastico", 10, {"Balão", "Terremoto", "Escudo"}},
    {"raros", 15, {"Dobradinha", "Metadinha", "Resposta certa"}},
    {"avançados", 20, {"Ajuda do Mestre", "Congelar", "Descongelar"}},
    {"comuns", 20, {"Menos tempo", "Confuso", "Cola", "Deu Branco"}},
};

PrizeDraw::Dice PrizeDraw::EngineDice() {
    return Dice{[] {
                    // Value() may give 1 itself; ClassFor takes that as the
                    // top of the last class.
                    return engine::Random::Value();
                },
                [](int n) { return engine::Random::Range(0, n); }};
}

int PrizeDraw::TotalWeight() {
    int total = 0;
    for (const RarityClass& rarity : itemsByRarity) total += rarity.weight;
    return total;
}

std::size_t PrizeDraw::ClassFor(float u) {
    // For u = 0.5 the target is 32.5; the running sums 10, 25, 45 first pass it at index 2. A
    // target equal to a sum falls to the next class.
    const float target = static_cast<float>(TotalWeight()) * u;
    int running = 0;
    for (std::size_t i = 0; i < itemsByRarity.size(); ++i) {
        running += itemsByRarity[i].weight;
        if (static_cast<float>(running) > target) return i;
    }
    return itemsByRarity.size() - 1;
}

std::string PrizeDraw::DrawItem(const Dice& dice) {
    const RarityClass& rarity = itemsByRarity[ClassFor(dice.unit())];
    const int n = static_cast<int>(rarity.items.size());
    const int at = std::clamp(dice.index(n), 0, n - 1);
    return rarity.items[static_cast<std::size_t>(at)];
}

JSON PrizeDraw::DrawItems(int count, const Dice& dice) {
    const JSON items = JSON::Rec({});
    for (int i = 0; i < count; ++i) {
        const std::string name = DrawItem(dice);
        items.Set(name, JSON(items[name].AsInt() + 1));
    }
    return items;
}

}  // namespace vorn
