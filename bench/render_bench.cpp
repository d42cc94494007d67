// Drawing the toolkit sample scene offscreen (720 x 1280, software
// renderer), a full redraw each iteration, against SDL's own cost of
// clearing and presenting an empty frame on the same renderer. A still
// frame (nothing changed: the scene is walked and compared, nothing drawn)
// is measured too.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/app/EngineReset.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFit.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// The scene loaded once, drawn by one renderer on one target.
struct Stage {
    Stage() {
        engine::ResetAll();
        engine::Log::SetEcho(false);
        engine::SceneLoader::Load("samples/toolkit");
        engine::ScreenFit::Apply(kWidth, kHeight);
        renderer.Render();  // pictures decoded, texts rasterised
    }
    engine::OffscreenTarget target{kWidth, kHeight};
    engine::Renderer renderer{target};
};

Stage& GetStage() {
    static Stage stage;
    return stage;
}

void BM_DrawToolkitScene(benchmark::State& state) {
    Stage& stage = GetStage();
    for (auto _ : state) {
        stage.renderer.Invalidate();
        benchmark::DoNotOptimize(stage.renderer.Render());
    }
}

void BM_StillFrame(benchmark::State& state) {
    Stage& stage = GetStage();
    stage.renderer.Render();
    for (auto _ : state) benchmark::DoNotOptimize(stage.renderer.Render());
}

void BM_SdlClearAndPresent(benchmark::State& state) {
    Stage& stage = GetStage();
    for (auto _ : state) {
        stage.target.Clear({0.f, 0.f, 0.f, 1.f});
        stage.target.Present();
    }
}

BENCHMARK(BM_DrawToolkitScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlClearAndPresent)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        if (!reporter.times.count(a) || !reporter.times.count(b)) return;
        std::printf("%-22s / %-22s = %.2fx\n", a, b, reporter.times[a] / reporter.times[b]);
    };
    std::printf("\nRatios (lower is better for the first name):\n");
    ratio("BM_DrawToolkitScene", "BM_SdlClearAndPresent");
    ratio("BM_StillFrame", "BM_SdlClearAndPresent");
    benchmark::Shutdown();
    return 0;
}
