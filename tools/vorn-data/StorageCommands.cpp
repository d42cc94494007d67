/*
 * Turns a scrambled save file into plain text and back. Both commands read their arguments through
 * ReadOptions and hand the same kind of bit count to Unscramble or Scramble, so a file must be
 * decoded with the count it was encoded with.
 */
#include "tools/vorn-data/StorageCommands.h"

#include <charconv>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "client/data/JSON.h"
#include "client/data/Scramble.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileSystem.h"

using namespace vorn;

namespace {

struct Options {
    std::string file;
    int bits = 0;
    bool raw = false;
};

// The file and the rotation: --bits, else the client's own setting.
std::optional<Options> ReadOptions(const std::vector<std::string>& args, bool allowRaw,
                                   std::ostream& err) {
    Options options;
    options.bits = engine::Config::GetInt("storage.scrambleBits", 3);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--bits" && i + 1 < args.size()) {
            const std::string& text = args[++i];
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), options.bits);
            // The end check refuses trailing characters such as "3x", and the range check refuses
            // numbers that parse, such as -1 or 8.
            if (ec != std::errc() || end != text.data() + text.size() || options.bits < 0 ||
                options.bits > 7) {
                err << "vorn-data: --bits takes a number from 0 to 7\n";
                return std::nullopt;
            }
        } else if (arg == "--raw" && allowRaw) {
            options.raw = true;
        } else if (options.file.empty() && !arg.empty() && arg[0] != '-') {
            // Only the first plain name is taken; a second one falls through to the error, as does
            // --bits without a value.
            options.file = arg;
        } else {
            err << "vorn-data: unexpected argument \"" << arg << "\"\n";
            return std::nullopt;
        }
    }
    if (options.file.empty()) {
        err << "vorn-data: name the .sav file\n";
        return std::nullopt;
    }
    return options;
}

}  // namespace

int RunDecode(const std::vector<std::string>& args, std::istream&, std::ostream& out,
              std::ostream& err) {
    auto options = ReadOptions(args, false, err);
    if (!options) return 1;
    std::string why;
    auto bytes = engine::FileSystem::ReadFile(options->file, &why);
    if (!bytes) {
        err << "vorn-data: cannot read " << options->file << ": " << why << "\n";
        return 1;
    }
    // No newline is added, so the output can go back into encode unchanged.
    out << Unscramble(*bytes, options->bits);
    return 0;
}

int RunEncode(const std::vector<std::string>& args, std::istream& in, std::ostream&,
              std::ostream& err) {
    auto options = ReadOptions(args, true, err);
    if (!options) return 1;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The check comes before the write, so refused input leaves an existing file as it was.
    if (!options->raw && JSON::Deserialize(text).IsNullRef()) {
        err << "vorn-data: standard input is not readable JSON text (use --raw for other text); "
               "nothing written\n";
        return 1;
    }
    // The atomic write keeps a failure from leaving a half-written save behind.
    engine::FileResult result =
        engine::FileSystem::WriteFileAtomic(options->file, Scramble(text, options->bits));
    if (!result) {
        err << "vorn-data: cannot write " << options->file << ": " << result.error << "\n";
        return 1;
    }
    return 0;
}
