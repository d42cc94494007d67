// The home screen: building it from its scene file under the screen tree,
// and a steady frame with it open (nothing drawn: the frame's behaviours,
// timers and overlays only). Baselines in the same run: parsing the same
// scene file text with nlohmann::json, and a frame of the engine with an
// empty world.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "bench/RatioReporter.h"
#include "client/app/AppTypes.h"
#include "client/net/Server.h"
#include "client/ui/ScreenUI.h"
#include "engine/app/Engine.h"
#include "engine/app/EngineReset.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/loop/VirtualClock.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

using namespace vorn;

namespace {

// Three of the four benchmarks begin with NewRoot, which calls ResetAll and installs a fresh
// virtual clock in clock_, so none builds on the scene or the clock of the one before. The two
// frame benchmarks then advance that clock by hand and run one engine frame per step, while the
// build benchmark only creates and destroys a tree. The JSON baseline needs nothing but the file's
// text. The reporter looks results up by function name, so the strings passed to PrintRatio have
// to match the registered functions.
std::shared_ptr<engine::VirtualClock> clock_;

engine::GameObject* NewRoot() {
    engine::ResetAll();
    engine::Log::SetEcho(false);
    engine::Config::Set("audio.backend", "silent");
    clock_ = std::make_shared<engine::VirtualClock>();
    engine::Engine::SetClock(clock_);
    RegisterAppTypes();
    Server::user() = JSON::Rec({{"name", "Bia"}, {"level", 3}});
    engine::GameObject* top = engine::World::CreateScene("Bench")->CreateObject("UI");
    // The root stays inactive while its components are added. Each caller decides when to activate
    // it, and BM_EmptyFrame never does.
    top->SetActive(false);
    top->GetTransform()->SetRootRect({720, 1280}, 1.f);
    top->AddComponent<engine::Canvas>();
    top->AddComponent<ScreenUI>();
    return top;
}

// A file that can't be opened gives an empty string, which the parse in the baseline rejects by
// throwing.
std::string HomeText() {
    std::ifstream in(engine::Assets::GetRoot() + "/scenes/screens/Home.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_BuildHomeScreen(benchmark::State& state) {
    engine::GameObject* top = NewRoot();
    top->SetActive(true);
    for (auto _ : state) {
        engine::GameObject* home = engine::SceneLoader::Instantiate("screens/Home.json", top);
        benchmark::DoNotOptimize(home);
        // Destroying inside the loop keeps screens from piling up under the root, so the measured
        // time is build plus teardown.
        engine::Object::DestroyImmediate(home);
    }
}

void BM_NlohmannParseHomeFile(benchmark::State& state) {
    const std::string text = HomeText();
    for (auto _ : state) {
        // The arguments after the text mean no callback, exceptions on, and comments in the file
        // skipped.
        auto doc = nlohmann::json::parse(text, nullptr, true, true);
        benchmark::DoNotOptimize(doc);
    }
}

void BM_HomeScreenFrame(benchmark::State& state) {
    engine::GameObject* top = NewRoot();
    for (const char* file : {"screens/Home.json", "screens/Header.json", "ui/Msg.json",
                             "ui/LoadingScreen.json", "ui/LockScreen.json"}) {
        engine::SceneLoader::Instantiate(file, top);
    }
    top->SetActive(true);
    ScreenUI::OpenRootScreen("Home");
    // Ten untimed frames, about 167 ms of virtual time, let the work of opening the screen pass
    // before measuring.
    for (int i = 0; i < 10; ++i) {
        clock_->Step(1.0 / 60);
        engine::Engine::RunFrame();
    }
    for (auto _ : state) {
        // A fixed step gives each frame the same elapsed time, however fast the machine runs the
        // loop.
        clock_->Step(1.0 / 60);
        engine::Engine::RunFrame();
    }
}

void BM_EmptyFrame(benchmark::State& state) {
    NewRoot();
    for (auto _ : state) {
        clock_->Step(1.0 / 60);
        engine::Engine::RunFrame();
    }
}

BENCHMARK(BM_BuildHomeScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParseHomeFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (lower is better for the first name):\n");
    reporter.PrintRatio("BM_BuildHomeScreen", "BM_NlohmannParseHomeFile",
                        "(build from the parsed file vs parsing its text)");
    reporter.PrintRatio("BM_HomeScreenFrame", "BM_EmptyFrame", "(a frame with home open)");
    benchmark::Shutdown();
    engine::ResetAll();
    return 0;
}
