#pragma once

#include <cstdint>
#include <string>

#include "server/store/Database.h"

namespace server {

// Log files uploaded by devices, kept decoded for support to read.
class LogStore {
  public:
    explicit LogStore(Database& db) : db_(db) {}

    int64_t Add(const std::string& deviceId, const std::string& version, const std::string& text,
                int64_t nowMs);
    // Drops the oldest logs until the rest hold at most `maxBytes` of text, so
    // that uploads never fill the disk; returns how many were dropped.
    int Trim(int64_t maxBytes);

  private:
    Database& db_;
};

}  // namespace server
