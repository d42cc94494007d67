#pragma once

#include <span>

namespace server {

// One step of the store's schema, applied once, in version order.
struct Migration {
    int version;
    const char* name;
    const char* sql;  // fixed text of this program, never built from input
};

// The server's schema, oldest first. Append new steps at the end; never edit
// a step that has shipped.
std::span<const Migration> ServerMigrations();

}  // namespace server
