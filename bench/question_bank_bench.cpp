// Question bank load of 20,000 made-up questions: FillQuestionsCrude (the
// bank's own split, keeping views into the text it takes over) against a
// plain split of the same text into string_views at degree signs and
// newlines. The full local load (file read, unscramble, split, priorities)
// is measured against a plain file read plus the same plain split.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/LocalStorage.h"
#include "client/net/Server.h"
#include "client/net/SyntheticBank.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"

#include "bench/RatioReporter.h"

using namespace vorn;

namespace {

// Times two ways of cutting one bank text into questions, first in memory and then starting from
// the file on disk. Every benchmark works on the single text held by BankText, and the two disk
// benchmarks first call Folder, which writes that text out once. The loads leave their result in
// Server's shared question map, which CheckLoaded counts after the timed loop. RatioReporter sets
// each load against its baseline once all the runs are over, and main then deletes the folder.
constexpr std::size_t kQuestions = 20'000;

// The text is built on the first call, which main makes for its size line, so generating it falls
// in no benchmark's time.
const std::string& BankText() {
    static const std::string text = SyntheticBank::Generate(kQuestions);
    return text;
}

// The lambda runs once per process; later calls only copy the path. The process id keeps two runs
// at the same time in separate folders.
std::filesystem::path Folder() {
    static std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("vorn-question-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        engine::DataFolder::SetPath(path.string());
        engine::Log::SetEcho(false);
        LocalStorage::WriteCrypto(Server::QuestionsFilePath(), BankText());
        return path;
    }();
    return folder;
}

// The baseline: every piece and line as a view, nothing else.
std::size_t PlainSplit(std::string_view text, std::vector<std::string_view>& lines) {
    constexpr std::string_view kDeg = "\xC2\xB0";
    lines.clear();
    std::size_t categories = 0;
    std::size_t pos = text.find(kDeg);
    bool isId = true;
    while (pos != std::string_view::npos) {
        const std::size_t start = pos + kDeg.size();
        pos = text.find(kDeg, start);
        const std::string_view piece =
            text.substr(start, (pos == std::string_view::npos ? text.size() : pos) - start);
        if (isId) {
            ++categories;
        } else {
            std::size_t from = 0;
            // With <= an empty piece still gives one empty line, and "a\n" gives "a" and then an
            // empty line: from reaches 2, which equals the size, for one more pass.
            while (from <= piece.size()) {
                std::size_t nl = piece.find('\n', from);
                if (nl == std::string_view::npos) nl = piece.size();
                lines.push_back(piece.substr(from, nl - from));
                from = nl + 1;
            }
        }
        isId = !isId;
    }
    return categories;
}

std::string ReadPlain(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks only at what the last iteration left behind. A wrong count is printed to stderr and the
// run goes on.
void CheckLoaded() {
    std::size_t lines = 0;
    for (const auto& [id, category] : Server::questionsCrude()) lines += category.size();
    if (lines != kQuestions)
        std::fprintf(stderr, "loaded %zu questions, not %zu\n", lines, kQuestions);
}

void BM_FillQuestionsCrude(benchmark::State& state) {
    const std::string& text = BankText();
    for (auto _ : state) {
        // The loads hand their text over; the copy made here is not timed.
        state.PauseTiming();
        std::string handed = text;
        state.ResumeTiming();
        Server::FillQuestionsCrude(std::move(handed));
        benchmark::DoNotOptimize(Server::questionsCrude());
    }
    CheckLoaded();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PlainSplit(benchmark::State& state) {
    const std::string& text = BankText();
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        lines = {};
        benchmark::DoNotOptimize(PlainSplit(text, lines));
        benchmark::DoNotOptimize(lines.data());
    }
    if (lines.size() != kQuestions) std::fprintf(stderr, "split %zu lines\n", lines.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_LoadLocalQuestions(benchmark::State& state) {
    // Called for its side effect: the questions file must exist before the loop, and writing it
    // stays untimed.
    Folder();
    for (auto _ : state) {
        Server::ServerQuestions::Reset();
        Server::LoadLocalQuestions();
        benchmark::DoNotOptimize(Server::questionsCrude());
    }
    CheckLoaded();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BankText().size()));
}

void BM_PlainReadAndSplit(benchmark::State& state) {
    Folder();
    const std::string path = Server::QuestionsFilePath();
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        const std::string text = ReadPlain(path);
        // Drops the views of the previous iteration, whose text no longer exists.
        lines = {};
        benchmark::DoNotOptimize(PlainSplit(text, lines));
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BankText().size()));
}

BENCHMARK(BM_FillQuestionsCrude)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLocalQuestions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainReadAndSplit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("Bank: %zu questions, %zu bytes\n", kQuestions, BankText().size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (lower is better for the first name):\n");
    reporter.PrintRatio("BM_FillQuestionsCrude", "BM_PlainSplit");
    reporter.PrintRatio("BM_LoadLocalQuestions", "BM_PlainReadAndSplit");
    std::error_code ec;
    // If a filter left out both disk benchmarks, this call creates the folder just to remove it.
    // The error code keeps a failed removal from throwing.
    std::filesystem::remove_all(Folder(), ec);
    benchmark::Shutdown();
    return 0;
}
