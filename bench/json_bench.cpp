// JSON parse, write and single-leaf mutation of the standard documents,
// against nlohmann::json, RapidJSON (DOM) and simdjson (DOM) in the same run.
// After the runs, prints how many times faster ours is than each baseline.
//
//   parse:  text to a full tree (ours: every node with its cached text),
//           including destroying the tree, for every library: a new
//           document each time (simdjson: a new dom::document, with the
//           parser's scratch buffers reused).
//   write:  the root's text after a change (ours: UpdateJson on the root,
//           which rebuilds its first level from the children's cached texts;
//           nlohmann: dump(); RapidJSON: Writer into a StringBuffer;
//           simdjson: minify of the parsed DOM).
//   mutate: change one deep string leaf and get the new document text
//           (ours: Set on the leaf's container; nlohmann and RapidJSON:
//           assign, then write the whole document; simdjson has no
//           mutation: parse and minify instead).

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/ShuffledRepetitions.h"
#include "client/data/JSON.h"

using namespace vorn;

namespace {

struct Document {
    const char* name;
    std::string text;
    // The container of a deep string leaf, and the leaf's key.
    std::function<JSON(const JSON&)> ours;
    std::function<nlohmann::json&(nlohmann::json&)> theirs;
    std::function<rapidjson::Value&(rapidjson::Document&)> rapid;
    const char* key;
};

std::string Load(const char* file) {
    std::ifstream in(std::string(VORN_BENCH_DATA_DIR) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Document>& Documents() {
    static std::vector<Document> docs = [] {
        std::vector<Document> d;
        d.push_back(
            {"twitter", Load("twitter.json"),
             [](const JSON& j) { return j["statuses"][50]["user"]; },
             [](nlohmann::json& j) -> nlohmann::json& { return j["statuses"][50]["user"]; },
             [](rapidjson::Document& j) -> rapidjson::Value& { return j["statuses"][50]["user"]; },
             "screen_name"});
        d.push_back(
            {"citm_catalog", Load("citm_catalog.json"),
             [](const JSON& j) { return j["events"]["138586341"]; },
             [](nlohmann::json& j) -> nlohmann::json& { return j["events"]["138586341"]; },
             [](rapidjson::Document& j) -> rapidjson::Value& { return j["events"]["138586341"]; },
             "name"});
        return d;
    }();
    return docs;
}

const char* const kLeafValues[] = {"first new value", "second new value"};

// ----- parse -----------------------------------------------------------------

void ParseOurs(benchmark::State& state, const Document* doc) {
    for (auto _ : state) {
        JSON j = JSON::Parse(doc->text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
}

void ParseNlohmann(benchmark::State& state, const Document* doc) {
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(doc->text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
}

void ParseRapidjson(benchmark::State& state, const Document* doc) {
    for (auto _ : state) {
        rapidjson::Document d;
        if (d.Parse(doc->text.data(), doc->text.size()).HasParseError()) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
}

void ParseSimdjson(benchmark::State& state, const Document* doc) {
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(doc->text);
    for (auto _ : state) {
        simdjson::dom::document d;
        simdjson::dom::element e;
        if (parser.parse_into_document(d, padded).get(e) != simdjson::SUCCESS) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(e);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc->text.size()));
}

// ----- write -----------------------------------------------------------------

void WriteOurs(benchmark::State& state, const Document* doc) {
    const JSON j = JSON::Parse(doc->text);
    for (auto _ : state) {
        const std::string& text = j.UpdateJson();
        benchmark::DoNotOptimize(text.data());
    }
}

void WriteNlohmann(benchmark::State& state, const Document* doc) {
    const nlohmann::json j = nlohmann::json::parse(doc->text);
    for (auto _ : state) {
        std::string text = j.dump();
        benchmark::DoNotOptimize(text.data());
    }
}

std::string RapidText(const rapidjson::Value& v) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

void WriteRapidjson(benchmark::State& state, const Document* doc) {
    rapidjson::Document d;
    d.Parse(doc->text.data(), doc->text.size());
    for (auto _ : state) {
        std::string text = RapidText(d);
        benchmark::DoNotOptimize(text.data());
    }
}

void WriteSimdjson(benchmark::State& state, const Document* doc) {
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(doc->text);
    simdjson::dom::element e;
    if (parser.parse(padded).get(e) != simdjson::SUCCESS) state.SkipWithError("parse failed");
    for (auto _ : state) {
        std::string text = simdjson::to_string(e);
        benchmark::DoNotOptimize(text.data());
    }
}

// ----- mutate ----------------------------------------------------------------

void MutateOurs(benchmark::State& state, const Document* doc) {
    const JSON j = JSON::Parse(doc->text);
    const JSON container = doc->ours(j);
    if (!container.HasKey(doc->key)) state.SkipWithError("leaf not found");
    std::size_t i = 0;
    for (auto _ : state) {
        container.Set(doc->key, kLeafValues[i++ & 1]);
        benchmark::DoNotOptimize(j.ToString().data());
    }
}

void MutateNlohmann(benchmark::State& state, const Document* doc) {
    nlohmann::json j = nlohmann::json::parse(doc->text);
    nlohmann::json& container = doc->theirs(j);
    std::size_t i = 0;
    for (auto _ : state) {
        container[doc->key] = kLeafValues[i++ & 1];
        std::string text = j.dump();
        benchmark::DoNotOptimize(text.data());
    }
}

void MutateRapidjson(benchmark::State& state, const Document* doc) {
    rapidjson::Document d;
    d.Parse(doc->text.data(), doc->text.size());
    rapidjson::Value& container = doc->rapid(d);
    if (!container.HasMember(doc->key)) state.SkipWithError("leaf not found");
    std::size_t i = 0;
    for (auto _ : state) {
        container[doc->key].SetString(rapidjson::StringRef(kLeafValues[i++ & 1]));
        std::string text = RapidText(d);
        benchmark::DoNotOptimize(text.data());
    }
}

void MutateSimdjson(benchmark::State& state, const Document* doc) {
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(doc->text);
    for (auto _ : state) {
        simdjson::dom::element e;
        if (parser.parse(padded).get(e) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        std::string text = simdjson::to_string(e);
        benchmark::DoNotOptimize(text.data());
    }
}

// ----- ratios ----------------------------------------------------------------

// Keeps each benchmark's time per iteration (in microseconds) as it reports:
// the fastest repetition when there are several (the machine's noise only
// ever adds time), else the single run.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                micros[name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration && !micros.contains(name)) {
                micros[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> micros;
};

void PrintRatios(const Collector& c) {
    auto time = [&](const std::string& name) {
        const auto it = c.micros.find(name);
        return it == c.micros.end() ? -1.0 : it->second;
    };
    std::printf("\n%-8s %-14s %10s %10s %10s %10s %10s %10s %10s\n", "op", "document", "ours us",
                "nlohmann", "rapidjson", "simdjson", "x nlohmann", "x rapidjson", "x simdjson");
    for (const char* op : {"parse", "write", "mutate"}) {
        for (const Document& d : Documents()) {
            const std::string base = std::string(op) + "/" + d.name + "/";
            const double ours = time(base + "ours");
            const double nl = time(base + "nlohmann");
            const double rj = time(base + "rapidjson");
            const double sj = time(base + "simdjson");
            if (ours <= 0) continue;
            std::printf("%-8s %-14s %10.1f %10.1f %10.1f %10.1f %9.2fx %9.2fx %9.2fx%s\n", op,
                        d.name, ours, nl, rj, sj, nl / ours, rj / ours, sj / ours,
                        std::string(op) == "mutate" ? "  (simdjson: parse + minify)" : "");
        }
    }
    std::printf("\n\"x baseline\": baseline time / our time (above 1: ours is faster).\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Five shuffled runs of each by default: the ratios use the fastest run
    // of each, on a busy machine the fairest comparison.
    if (!InitializeWithShuffledRepetitions(argc, argv, 5)) return 1;
    for (const Document& d : Documents()) {
        if (d.text.empty()) {
            std::fprintf(stderr, "missing %s/%s.json\n", VORN_BENCH_DATA_DIR, d.name);
            return 1;
        }
    }
    using Fn = void (*)(benchmark::State&, const Document*);
    const struct {
        const char* op;
        const char* impl;
        Fn fn;
    } table[] = {
        {"parse", "ours", ParseOurs},
        {"parse", "nlohmann", ParseNlohmann},
        {"parse", "rapidjson", ParseRapidjson},
        {"parse", "simdjson", ParseSimdjson},
        {"write", "ours", WriteOurs},
        {"write", "nlohmann", WriteNlohmann},
        {"write", "rapidjson", WriteRapidjson},
        {"write", "simdjson", WriteSimdjson},
        {"mutate", "ours", MutateOurs},
        {"mutate", "nlohmann", MutateNlohmann},
        {"mutate", "rapidjson", MutateRapidjson},
        {"mutate", "simdjson", MutateSimdjson},
    };
    for (const auto& row : table) {
        for (const Document& d : Documents()) {
            const std::string name = std::string(row.op) + "/" + d.name + "/" + row.impl;
            benchmark::RegisterBenchmark(name.c_str(), row.fn, &d)
                ->Unit(benchmark::kMicrosecond)
                ->ComputeStatistics("min", [](const std::vector<double>& v) {
                    return *std::min_element(v.begin(), v.end());
                });
        }
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    PrintRatios(collector);
    benchmark::Shutdown();
    return 0;
}
