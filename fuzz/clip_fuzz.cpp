// Animation clip files: a bad clip is an error, never a crash.

#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/anim/AnimationClipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)engine::AnimationClipReader::Parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", "fuzz");
    } catch (const std::exception&) {
    }
    return 0;
}
