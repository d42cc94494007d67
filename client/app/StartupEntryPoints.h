#pragma once

#include <functional>

#include "client/social/League.h"
#include "client/social/Ranking.h"

namespace vorn {

// The start-up chain's steps that belong to screens still to come (the
// pop-up and the category list). Each owner class keeps its step's name;
// until its screen exists the step has nothing to show and continues at once.
// The ranking bar (Ranking::InitCategoriesTopBar) and the leagues
// (League::Init) are the screens' own.

class PopupScreen {
  public:
    static void CheckPopup(std::function<void()> cb);
};

class Categories {
  public:
    static void FillCategoriesList();
};

}  // namespace vorn
