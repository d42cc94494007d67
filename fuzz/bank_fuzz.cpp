// The question bank text from the server or the device: splitting it into
// categories and lines, reading each line's id and reading each line as a
// question must never crash. A line without a readable id is refused with
// the std::invalid_argument LineId documents, which its callers catch.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "client/net/Server.h"
#include "client/rooms/OfflineQuestionPicker.h"
#include "engine/platform/Log.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    Server::FillQuestionsCrude(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [category, lines] : Server::questionsCrude()) {
        for (const std::string_view line : lines) {
            // Empty lines are no questions; a line never spans a newline.
            if (line.empty() || line.find('\n') != std::string_view::npos) std::abort();
            try {
                (void)Server::LineId(line);
            } catch (const std::invalid_argument&) {
            }
            const auto question = OfflineQuestionPicker::ReadLine(line);
            if (!question) continue;
            if (question->options.empty()) std::abort();
            const JSON round = OfflineQuestionPicker::PlaceOptions(*question, 1);
            const int correct = round["correct_option"].AsInt();
            if (round["options"][correct].Str() != question->options.front()) std::abort();
        }
    }
    return 0;
}
