// The Vorn client program.
//
//   vorn [--window | --offscreen | --headless] [--script FILE] [--shots DIR]
//        [--frames N] [--data DIR] [--config FILE] [LINK]
//
// By default the app opens in a window (the setting video.mode) and falls
// back to drawing offscreen when there is no display. --script plays a
// script of taps and typing (see engine/testing/ScreenScript.h) inside the
// running app, writes its shots to --shots (the data folder's "shots" by
// default) and quits when it ends. --headless runs without drawing: it finds
// the server through its redirect file, prints the addresses and stops.
// --frames N stops after N frames at most. LINK (e.g.
// "vorn://share?type=quiz&pin=AB12CD") opens a shared quiz or journey; when
// a client already runs on the same data folder, the link is handed to it
// and this start ends without a window.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "client/app/AppTypes.h"
#include "client/app/LinkInbox.h"
#include "client/app/Main.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "engine/app/Engine.h"
#include "engine/assets/SceneError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/testing/ScreenScript.h"
#include "engine/testing/ScriptPlayer.h"
#include "engine/window/Video.h"

using namespace vorn;

namespace {

enum class Mode { Default, Window, Offscreen, Headless };

struct Options {
    Mode mode = Mode::Default;
    long frames = 0;  // 0: until the app quits
    std::string dataDir;
    std::string config;
    std::string script;
    std::string shots;
    std::string link;
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "vorn: %s\nusage: vorn [--window | --offscreen | --headless] [--script FILE] "
                 "[--shots DIR] [--frames N] [--data DIR] [--config FILE] [LINK]\n",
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
            options.mode = Mode::Headless;
        } else if (arg == "--window") {
            options.mode = Mode::Window;
        } else if (arg == "--offscreen") {
            options.mode = Mode::Offscreen;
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
        } else if (arg == "--script") {
            options.script = value();
        } else if (arg == "--shots") {
            options.shots = value();
        } else if (!arg.starts_with("--") && options.link.empty()) {
            options.link = std::string(arg);
        } else {
            Usage("unknown option");
        }
    }
    return options;
}

void PrintAddresses() {
    std::printf("Servidor: %s\nCanal em tempo real: %s\nDispositivo: %s\n",
                Server::serverURL().c_str(), SocketServer::uri().c_str(),
                PPrefs::Get("deviceID", "").Str().c_str());
    std::fflush(stdout);
}

// The window as asked, else offscreen.
bool StartVideo(Mode mode) {
    const int width = engine::Config::GetInt("video.width", 720);
    const int height = engine::Config::GetInt("video.height", 1280);
    const bool offscreen =
        mode == Mode::Offscreen ||
        (mode == Mode::Default && engine::Config::Get("video.mode") == "offscreen");
    if (!offscreen && engine::Video::Start(engine::VideoMode::Window, width, height)) return true;
    if (!offscreen) std::printf("Sem janela disponível: desenhando fora da tela.\n");
    return engine::Video::Start(engine::VideoMode::Offscreen, width, height);
}

int RunHeadless() {
    engine::Engine::AddHook(engine::FramePhase::Update, [] {
        static bool printed = false;
        if (!printed && Server::canTrustURL()) {
            printed = true;
            PrintAddresses();
            engine::Engine::Quit();
        }
    });
    engine::Engine::Run();
    return 0;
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

    // One client per data folder: a second start passes its link on.
    if (options.mode != Mode::Headless) {
        if (!options.link.empty() && LinkInbox::HandToRunning(options.link)) {
            std::printf("Link entregue ao Vorn que já está aberto.\n");
            return 0;
        }
        LinkInbox::Listen();
    }

    std::vector<engine::ScriptAction> actions;
    if (!options.script.empty()) {
        std::ifstream in(options.script, std::ios::binary);
        if (!in) Usage("cannot read the script");
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        auto parsed = engine::ScreenScript::Parse(text.str(), &error);
        if (!parsed) {
            std::fprintf(stderr, "vorn: %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
        actions = std::move(*parsed);
    }

    if (options.mode != Mode::Headless && !StartVideo(options.mode)) {
        std::fprintf(stderr, "vorn: nothing to draw on\n");
        return 1;
    }

    RegisterAppTypes();
    try {
        engine::SceneLoader::Load("Main.json");
    } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "vorn: %s\n", e.what());
        return 1;
    }
    if (options.mode == Mode::Headless) return RunHeadless();
    if (!options.link.empty()) Main::Instance_LinkActivated(options.link);

    int status = 0;
    std::unique_ptr<engine::ScriptPlayer> player;
    if (!actions.empty()) {
        const std::string shots =
            options.shots.empty() ? engine::DataFolder::GetPath() + "/shots" : options.shots;
        player = std::make_unique<engine::ScriptPlayer>(
            std::move(actions), shots, [&status, shots](bool ok, const std::string& error) {
                if (ok) {
                    std::printf("Roteiro concluído; imagens em %s\n", shots.c_str());
                } else {
                    std::fprintf(stderr, "vorn: roteiro interrompido: %s\n", error.c_str());
                    status = 1;
                }
                std::fflush(stdout);
                engine::Engine::Quit();
            });
        player->Start();
    }
    long left = options.frames;
    if (left > 0) {
        engine::Engine::AddHook(engine::FramePhase::EndOfFrame, [&left] {
            if (--left == 0) engine::Engine::Quit();
        });
    }
    engine::Engine::Run();
    player.reset();
    LinkInbox::Reset();
    engine::Video::Stop();
    return status;
}
