#pragma once

#include <string>
#include <vector>

#include "client/data/JSON.h"

namespace vorn {

// The user's categories ordered by their share of right answers, for the
// profile's top three and its full list.
class ProfilePerformance {
  public:
    struct CategoryShare {
        std::string id;
        double share = 0;  // total_corrects / total_answers, 0 without answers
    };

    // Every category of the colour table except "enem", "0" and ids above 99,
    // highest share first; equal shares keep the table's order (by id).
    // `scores` maps the category id to {score, total_corrects, total_answers}.
    static std::vector<CategoryShare> Order(const JSON& scores);
    // The top list's text: share x 100 to the nearest integer (a half goes
    // to the even neighbour) + "%".
    static std::string TopPercent(double share);
    // The full list's text: share x 100 with one decimal + "%".
    static std::string FullPercent(double share);
    // Upper case for the category names (ASCII and the accented Latin letters).
    static std::string UpperCase(const std::string& text);
};

}  // namespace vorn
