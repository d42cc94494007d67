// The Vorn client program.
//
//   vorn [--headless] [--frames N] [--data DIR] [--config FILE]
//
// --headless runs without a window (the only mode until the renderer lands).
// The program starts the app, finds the server through its redirect file and
// stops once that check has ended; --frames N stops after N frames at most.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "client/core/Main.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "client/rooms/SocketServer.h"
#include "engine/app/Engine.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace {

struct Options {
    bool headless = true;
    long frames = 600;  // ten seconds at 60 frames per second
    std::string dataDir;
    std::string config;
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "vorn: %s\nusage: vorn [--headless] [--frames N] [--data DIR] [--config FILE]\n",
                 why);
    std::exit(2);
}

Options ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage("missing value after an option");
            return argv[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            std::string text = value();
            auto [end, ec] =
                std::from_chars(text.data(), text.data() + text.size(), options.frames);
            if (ec != std::errc() || end != text.data() + text.size() || options.frames < 0) {
                Usage("--frames takes a whole number");
            }
        } else if (arg == "--data") {
            options.dataDir = value();
        } else if (arg == "--config") {
            options.config = value();
        } else {
            Usage("unknown option");
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseArguments(argc, argv);
    if (!options.config.empty()) engine::Config::Load(options.config);
    if (!options.dataDir.empty()) {
        engine::DataFolder::SetPath(options.dataDir);
    } else if (std::string dir = engine::Config::Get("data.dir"); !dir.empty()) {
        engine::DataFolder::SetPath(dir);
    }

    std::printf("Vorn %s\n", engine::Device::GetAppVersion().c_str());
    std::printf("Pasta de dados: %s\n", engine::DataFolder::GetPath().c_str());
    std::fflush(stdout);

    engine::Scene* scene = engine::World::CreateScene("Main");
    scene->CreateObject("Main")->AddComponent<Main>();
    std::printf("Procurando o servidor em %s ...\n", Server::serverRedirectURL.c_str());
    std::fflush(stdout);
    Server::Init([] {
        std::printf("Servidor: %s\nCanal em tempo real: %s\nDispositivo: %s\n",
                    Server::serverURL.c_str(), SocketServer::uri.c_str(),
                    PPrefs::Get("deviceID", "").Str().c_str());
        std::fflush(stdout);
        engine::Engine::Quit();
    });

    if (options.frames > 0) {
        long left = options.frames;
        engine::Engine::AddHook(engine::FramePhase::EndOfFrame, [&left] {
            if (--left == 0) engine::Engine::Quit();
        });
    }
    engine::Engine::Run();
    return 0;
}
