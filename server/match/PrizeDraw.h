#pragma once

#include <map>
#include <random>
#include <string>

namespace server {

// Prize items by rarity: a class drawn by weight ("fantastico" 10, "raros"
// 15, "avançados" 20, "comuns" 20), then an item of it uniformly.
class PrizeDraw {
  public:
    // `count` draws, as item name → times drawn.
    static std::map<std::string, int64_t> Items(int count, std::mt19937& random);
};

}  // namespace server
