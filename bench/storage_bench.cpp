// Storage save and load of a 100 KB document, against writing and reading
// the same bytes plainly. The baselines: the plain durable write (write +
// fsync of the file), the plain durable replace (the same through a new file,
// a rename and a flush of the folder, the least a crash-safe save can do),
// and the plain write without fsync.
// The times are dominated by the disk, which the machine may share: by
// default every benchmark runs several times in shuffled order and the
// ratios use the medians.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "client/data/LocalStorage.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"

#include "bench/RatioReporter.h"
#include "bench/ShuffledRepetitions.h"

using namespace vorn;

namespace {

std::filesystem::path Folder() {
    static std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("vorn-storage-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        engine::DataFolder::SetPath(path.string());
        engine::Log::SetEcho(false);
        return path;
    }();
    return folder;
}

// About 100 KB of the shapes a user document holds.
JSON MakeDocument() {
    JSON doc = JSON::Parse("{}");
    JSON scores = JSON::Parse("{}");
    for (int i = 0; i < 14; ++i) scores.Set(std::to_string(i + 1), i * 1000);
    doc.Set("scores", scores);
    JSON progress = JSON::List();
    for (int i = 0; i < 700; ++i) {
        progress.Add(JSON::Rec({{"category", i % 14},
                                {"score", i * 37},
                                {"time", 1766000000000LL + i},
                                {"items", JSON::Dict({{"Congelar", i % 3}, {"Escudo", 1}})},
                                {"nome", "Questão de matemática nº"}}));
    }
    doc.Set("progress", progress);
    return doc;
}

void PlainWrite(const std::string& path, const std::string& bytes, bool durable) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    if (durable) ::fsync(fd);
    ::close(fd);
}

// The same bytes replacing the file as a crash-safe save must: a new file
// written and flushed, renamed over the old one, and the folder flushed so
// that the rename itself lasts. The second flush is what a save costs over
// a plain durable write.
void PlainReplace(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    PlainWrite(temp, bytes, true);
    if (::rename(temp.c_str(), path.c_str()) != 0) std::abort();
    const int folder = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0) std::abort();
    ::fsync(folder);
    ::close(folder);
}

void BM_StorageSave(benchmark::State& state) {
    Folder();
    LocalStorage* s = LocalStorage::Get("bench", true);
    s->data.Set("doc", MakeDocument());
    for (auto _ : state) {
        s->Save();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s->data.ToString().size()));
    state.counters["bytes"] = static_cast<double>(s->data.ToString().size());
}

void BM_PlainWriteDurable(benchmark::State& state) {
    std::string bytes = MakeDocument().ToString();
    std::string path = (Folder() / "plain-durable.bin").string();
    for (auto _ : state) PlainWrite(path, bytes, true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_PlainReplaceDurable(benchmark::State& state) {
    std::string bytes = MakeDocument().ToString();
    std::string path = (Folder() / "plain-replace.bin").string();
    for (auto _ : state) PlainReplace(path, bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_PlainWrite(benchmark::State& state) {
    std::string bytes = MakeDocument().ToString();
    std::string path = (Folder() / "plain.bin").string();
    for (auto _ : state) PlainWrite(path, bytes, false);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_StorageLoad(benchmark::State& state) {
    Folder();
    LocalStorage* s = LocalStorage::Get("bench-load", true);
    s->data.Set("doc", MakeDocument());
    s->Save();
    for (auto _ : state) {
        s->Load();
        benchmark::DoNotOptimize(s->data);
    }
}

void BM_PlainReadAndParse(benchmark::State& state) {
    std::string bytes = MakeDocument().ToString();
    std::string path = (Folder() / "plain-read.bin").string();
    PlainWrite(path, bytes, false);
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        benchmark::DoNotOptimize(JSON::Parse(text));
    }
}

BENCHMARK(BM_StorageSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWriteDurable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainReplaceDurable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainReadAndParse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!InitializeWithShuffledRepetitions(argc, argv, 7)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (lower is better for the first name):\n");
    reporter.PrintRatio("BM_StorageSave", "BM_PlainWriteDurable");
    reporter.PrintRatio("BM_StorageSave", "BM_PlainReplaceDurable");
    reporter.PrintRatio("BM_StorageSave", "BM_PlainWrite");
    reporter.PrintRatio("BM_StorageLoad", "BM_PlainReadAndParse");
    std::filesystem::remove_all(Folder());
    benchmark::Shutdown();
    return 0;
}
