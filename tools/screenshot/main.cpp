// vorn-screenshot --scene FILE [options]
//
// Loads a scene file offscreen (no display needed) at a chosen size, plays
// an optional script of taps and typing, and writes PNG files.
//
//   --scene FILE     the scene, relative to assets/scenes ("samples/toolkit")
//   --size WxH       the screen in pixels (720x1280); 720 layout units wide
//   --show PATH      activate an object (and those above it) first; repeatable
//   --script FILE    actions from a file, one per line
//   --do ACTIONS     actions on the command line, separated by ";"
//   --out FOLDER     where the PNGs go (the current folder)
//   --name NAME      the last frame's file name when no action takes a shot
//   --assets FOLDER  another assets folder
//
// Actions: tap PATH | tap @X,Y (pixels from the top-left) | type TEXT |
// key NAME (Back, Enter, Backspace, ...) | wait SECONDS | shot NAME |
// show PATH | hide PATH.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileSystem.h"
#include "engine/testing/ScreenScript.h"
#include "tools/screenshot/ScreenshotRunner.h"

namespace {

using engine::ScreenScript;
using vorn::tools::ScreenshotRunner;

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s --scene FILE [--size WxH] [--show PATH]... [--script FILE | --do "
                 "ACTIONS] [--out FOLDER] [--name NAME] [--assets FOLDER]\n",
                 program);
    return 2;
}

bool ParseSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    width = std::atoi(std::string(text.substr(0, x)).c_str());
    height = std::atoi(std::string(text.substr(x + 1)).c_str());
    return width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotRunner::Options options;
    std::string scriptText;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return Usage(argv[0]);
        const std::string value = argv[++i];
        if (arg == "--scene") {
            options.scene = value;
        } else if (arg == "--size") {
            if (!ParseSize(value, options.width, options.height)) {
                std::fprintf(stderr, "bad size \"%s\" (want WxH)\n", value.c_str());
                return 2;
            }
        } else if (arg == "--show") {
            options.show.push_back(value);
        } else if (arg == "--script") {
            std::string error;
            auto text = engine::FileSystem::ReadFile(value, &error);
            if (!text) {
                std::fprintf(stderr, "cannot read %s: %s\n", value.c_str(), error.c_str());
                return 1;
            }
            scriptText += *text + "\n";
        } else if (arg == "--do") {
            scriptText += value + "\n";
        } else if (arg == "--out") {
            options.outputFolder = value;
        } else if (arg == "--name") {
            options.finalShot = value;
        } else if (arg == "--assets") {
            engine::Config::Set("assets.dir", value);
        } else {
            return Usage(argv[0]);
        }
    }
    if (options.scene.empty()) return Usage(argv[0]);

    std::string error;
    const auto actions = ScreenScript::Parse(scriptText, &error);
    if (!actions) {
        std::fprintf(stderr, "script: %s\n", error.c_str());
        return 2;
    }
    int status = 0;
    {
        ScreenshotRunner runner(options);
        if (!runner.Start(&error) || !runner.Run(*actions, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 1;
        }
        for (const std::string& path : runner.GetWritten()) std::printf("%s\n", path.c_str());
    }
    engine::ResetAll();
    return status;
}
