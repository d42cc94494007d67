#pragma once

#include <stdexcept>
#include <string>

namespace server {

// Shipped content that cannot be used: a file missing or malformed. The
// message names the file and the entry.
class SeedError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace server
