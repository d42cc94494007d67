// vorn-server: the reference game server. Flags and environment variables are
// listed by --help; the first line on standard output says where it listens.

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <iostream>

#include "engine/platform/Log.h"
#include "server/GameServer.h"
#include "server/util/ServerSettings.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = server::ServerSettings::Parse(args, server::ServerSettings::ProcessEnvironment());
    if (parsed.helpRequested) {
        std::cout << server::ServerSettings::Usage();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "vorn-server: " << parsed.error << "\n" << server::ServerSettings::Usage();
        return 2;
    }

    // Asio turns SIGINT and SIGTERM into a completion on this io_context,
    // whichever thread the signal lands on.
    boost::asio::io_context signals;
    boost::asio::signal_set stopSignals(signals, SIGINT, SIGTERM);
    stopSignals.async_wait([](const boost::system::error_code&, int signal) {
        engine::Log::Info("vorn-server: signal " + std::to_string(signal) + ", stopping");
    });

    server::GameServer gameServer(parsed.settings);
    try {
        gameServer.Start();
    } catch (const std::exception& e) {
        std::cerr << "vorn-server: cannot start: " << e.what() << "\n";
        return 1;
    }
    std::cout << "vorn-server listening on " << gameServer.BaseUrl() << std::endl;

    signals.run();  // until SIGINT or SIGTERM
    gameServer.Stop();
    engine::Log::Info("vorn-server: stopped");
    return 0;
}
