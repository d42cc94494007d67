#pragma once

#include <stdexcept>
#include <string>

namespace server {

// A failure of the store (SQLite or PostgreSQL).
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A write refused by a UNIQUE, CHECK or foreign-key constraint, which callers
// may turn into a user-facing refusal (an e-mail already taken, say).
class StoreConstraintError : public StoreError {
  public:
    using StoreError::StoreError;
};

}  // namespace server
