/*
 * Reads all of standard input, parses it once and prints the kind and compact text of the result.
 * Arguments, a read error and empty input are failures with status 1.
 */
#include "tools/vorn-data/ParseCommand.h"

#include <iostream>
#include <iterator>

#include "client/data/JSON.h"

using namespace vorn;

int RunParse(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
    if (!args.empty()) {
        err << "vorn-data parse: takes no arguments (the text comes on standard input)\n";
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        err << "vorn-data parse: could not read standard input\n";
        return 1;
    }
    if (text.empty()) {
        err << "vorn-data parse: no input (give the JSON text on standard input)\n";
        return 1;
    }
    // Deserialize tells unreadable text (the null reference) from JSON null;
    // otherwise it reads exactly as JSON::Parse does.
    const JSON value = JSON::Deserialize(text);
    // Unreadable text counts as an answer, not a failure, so the status is 0 and callers must look
    // at the output.
    if (value.IsNullRef()) {
        out << "NULL\n";
        return 0;
    }
    out << JSONTypeName(value.type()) << '\t' << value.UpdateJson() << '\n';
    return 0;
}
