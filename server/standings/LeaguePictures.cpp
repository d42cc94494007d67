/*
 * Looks a name up in kNames; the match is exact, letter case included.
 */
#include "server/standings/LeaguePictures.h"

#include <algorithm>

namespace server {

bool LeaguePictures::Known(std::string_view name) {
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

}  // namespace server
