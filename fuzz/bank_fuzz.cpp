// The question bank text from the server or the device: splitting it into
// categories and lines, and reading each line's id, must never crash.

#include <cstdint>
#include <string>

#include "client/net/Server.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    Server::FillQuestionsCrude(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [category, lines] : Server::questionsCrude) {
        for (std::size_t i = 0; i < lines.size(); ++i) (void)Server::LineId(lines[i]);
    }
    return 0;
}
