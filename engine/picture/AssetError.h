#pragma once

#include <stdexcept>

namespace engine {

// A reference to an asset that cannot be served: a missing file, a file that
// is not what it should be, or a reference that leaves the assets folder.
// The message names the reference.
class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
