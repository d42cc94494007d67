// vorn-data: reads and checks the client's data the way the client does.
// Add a command by writing its function in its own file and listing it in
// kCommands below.

#include <iostream>
#include <string>
#include <vector>

#include "tools/vorn-data/Command.h"
#include "tools/vorn-data/ParseCommand.h"
#include "tools/vorn-data/StorageCommands.h"

namespace {

const Command kCommands[] = {
    {"parse", "parse < TEXT", "parse JSON text; print its kind, a tab and its compact text",
     RunParse},
    {"decode", "decode FILE [--bits N]", "print the text of a scrambled .sav file", RunDecode},
    {"encode", "encode FILE [--bits N] [--raw] < TEXT",
     "write JSON text (any text with --raw) scrambled into FILE, replacing it atomically",
     RunEncode},
};

void PrintUsage(std::ostream& os) {
    os << "usage: vorn-data COMMAND [ARGS...]\n\ncommands:\n";
    for (const Command& c : kCommands) os << "  " << c.usage << "\n      " << c.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(std::cerr);
        return 1;
    }
    const std::string name = argv[1];
    if (name == "-h" || name == "--help" || name == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    for (const Command& c : kCommands) {
        if (name == c.name) {
            const std::vector<std::string> args(argv + 2, argv + argc);
            return c.run(args, std::cin, std::cout, std::cerr);
        }
    }
    std::cerr << "vorn-data: unknown command \"" << name << "\"\n\n";
    PrintUsage(std::cerr);
    return 1;
}
