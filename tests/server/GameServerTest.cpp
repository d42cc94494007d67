/*
 * Runs two servers in one process to check that a taken port makes Start throw, and that a server
 * which failed or was stopped reports port 0 and can be started again.
 */
#include "server/GameServer.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

TEST(GameServerTest, BusyPortFailsToStartAndStopIsSafeTwice) {
    engine::Log::SetEcho(false);
    TempFolder folder;
    server::ServerSettings settings;
    settings.port = 0;
    settings.dataDir = folder.Path() / "a";
    server::GameServer first(settings);
    const uint16_t port = first.Start();
    ASSERT_GT(port, 0);
    EXPECT_EQ(first.Start(), port) << "a second Start keeps the running server";

    settings.port = port;
    // Each server has its own folder, so the port is all they share.
    settings.dataDir = folder.Path() / "b";
    server::GameServer second(settings);
    EXPECT_ANY_THROW(second.Start());
    EXPECT_EQ(second.Port(), 0);

    first.Stop();
    first.Stop();
    EXPECT_EQ(first.Port(), 0);
    // The port is free again once stopped.
    EXPECT_EQ(second.Start(), port);
    second.Stop();
    engine::Log::Reset();
}

}  // namespace
}  // namespace server_test
