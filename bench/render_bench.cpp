// Drawing the toolkit sample scene offscreen (720 x 1280, software
// renderer), a full redraw each iteration, against SDL's own cost of
// clearing and presenting an empty frame on the same renderer. A still
// frame (nothing changed: the scene is walked and compared, nothing drawn)
// is measured too.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/RatioReporter.h"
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (lower is better for the first name):\n");
    reporter.PrintRatio("BM_DrawToolkitScene", "BM_SdlClearAndPresent", "(full redraw)");
    reporter.PrintRatio("BM_StillFrame", "BM_SdlClearAndPresent", "(nothing changed)");
    benchmark::Shutdown();
    return 0;
}
