#pragma once

#include <functional>

namespace vorn {

// The start-up chain's steps that belong to screens still to come (the
// category list, the ranking bar and the leagues). Each owner class keeps its step's
// name; until its screen exists the step has nothing to show and continues at once.

class Categories {
  public:
    static void FillCategoriesList();
};

class Ranking {
  public:
    static void InitCategoriesTopBar();
};

class League {
  public:
    static void Init();
};

}  // namespace vorn
