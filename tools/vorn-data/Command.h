#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// One command of vorn-data: its name, its usage line and what it does. A
// command gets the arguments after its name and the program's streams, and
// returns the exit status (0 on success, 1 on failure after writing a message
// to err).
struct Command {
    using Run = int (*)(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                        std::ostream& err);

    const char* name;
    const char* usage;
    const char* summary;
    Run run;
};
