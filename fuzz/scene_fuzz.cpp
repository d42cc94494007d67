// Scene files: the checker reads any text and reports; it must never crash.
// When checking, every issue goes to the collector and nothing is thrown
// (SceneCheck::Run catches nothing around the parser), so any exception here
// is a fault.

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/EngineTypes.h"
#include "engine/assets/SceneIssues.h"
#include "engine/assets/SceneParser.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        // In memory when the system has it: rewriting a file on disk per
        // input made the disk, not the parser, the limit.
        const std::filesystem::path shm = "/dev/shm";
        auto folder =
            (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
            ("vorn-scene-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "scenes");
        static const std::filesystem::path made = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        engine::Config::Set("assets.dir", folder.string());
        engine::Log::SetEcho(false);
        engine::AddEngineTypes();
        return folder;
    }();
    {
        std::ofstream out(root / "scenes" / "fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SceneIssues issues;
    (void)engine::SceneParser::Parse("fuzz.json", &issues);
    return 0;
}
