#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// vorn-data decode FILE [--bits N]: prints the text of a scrambled ".sav" file.
int RunDecode(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err);

// vorn-data encode FILE [--bits N] [--raw]: writes the text on standard input
// scrambled into FILE, replacing it atomically. The text must be readable
// JSON unless --raw is given (the question bank is not JSON).
int RunEncode(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err);
