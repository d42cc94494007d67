#pragma once

// Runs the vorn-data program as a child process, for the tests of its commands.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace vorn::tooltest {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs vorn-data with `args`, `input` on its standard input; collects its
// standard output and exit status (standard error is dropped).
inline Outcome RunTool(const std::string& args, const std::string& input) {
    const fs::path tool = fs::path(VORN_BINARY_DIR) / "tools" / "vorn-data" / "vorn-data";
    const fs::path in =
        fs::temp_directory_path() / ("vorn-data-input-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream f(in, std::ios::binary);
        f << input;
    }
    const std::string command =
        "'" + tool.string() + "' " + args + " < '" + in.string() + "' 2>/dev/null";
    Outcome outcome;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
            outcome.out.append(buf.data(), n);
        const int raw = ::pclose(pipe);
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    fs::remove(in);
    return outcome;
}

}  // namespace vorn::tooltest
