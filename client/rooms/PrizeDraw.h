#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "client/data/JSON.h"

namespace vorn {

// The prize items of a single-player match: each item is drawn by first
// choosing a rarity class by its weight, then one of the class's items
// evenly. Rarer classes have the stronger items.
class PrizeDraw {
  public:
    struct RarityClass {
        std::string name;
        int weight;
        std::vector<std::string> items;
    };

    // The classes in draw order, with their weights and items.
    static const std::vector<RarityClass> itemsByRarity;

    // The random numbers of a draw; engine::Random unless a test brings its
    // own.
    struct Dice {
        // Uniform in [0, 1).
        std::function<float()> unit;
        // Uniform in 0..n-1.
        std::function<int(int n)> index;
    };
    static Dice EngineDice();

    // The sum of the weights.
    static int TotalWeight();
    // The class for u in [0, 1): the first whose running weight exceeds
    // TotalWeight() * u. A u of 1 or more gives the last class.
    static std::size_t ClassFor(float u);
    // One item name.
    static std::string DrawItem(const Dice& dice);
    // `count` items as a map name -> how many times it came out, in the
    // order first drawn.
    static JSON DrawItems(int count, const Dice& dice);
};

}  // namespace vorn
