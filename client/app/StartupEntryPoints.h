#pragma once

#include <functional>

#include "client/social/League.h"
#include "client/social/Ranking.h"

namespace vorn {

// The start-up chain's steps that belong to screens still to come (the
// pop-up). Its owner class keeps its step's name; until its screen exists the
// step has nothing to show and continues at once. The category list, the
// ranking bar and the leagues are their screens' own.

class PopupScreen {
  public:
    static void CheckPopup(std::function<void()> cb);
};

}  // namespace vorn
