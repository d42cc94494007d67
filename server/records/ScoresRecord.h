#pragma once

#include <cstdint>

#include "server/api/Json.h"
#include "server/store/Store.h"

namespace server {

// The scores record: a map from the category id as text to {"score",
// "total_corrects", "total_answers"}; "0" holds the totals and is always
// there.
class ScoresRecord {
  public:
    static Json Build(Store& store, int64_t userId);
};

}  // namespace server
