#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// vorn-data parse: reads JSON text on standard input the way the client does
// and prints the node's kind, a tab and its compact text; unreadable text
// prints NULL alone.
int RunParse(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);
