// Animation clip files: a bad clip is an AnimationClipError, never a crash.
// Only that error is caught: the clip library's TryLoad catches no other, so
// any other exception would end the app.

#include <cstdint>
#include <string_view>

#include "engine/anim/AnimationClipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)engine::AnimationClipReader::Parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", "fuzz");
    } catch (const engine::AnimationClipError&) {
    }
    return 0;
}
