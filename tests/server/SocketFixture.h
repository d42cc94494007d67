#pragma once

#include <memory>
#include <string>

#include "tests/server/ServerFixture.h"
#include "tests/server/TestSocketClient.h"

namespace server_test {

// The server fixture with WebSocket clients and the match timers stepped on
// the virtual clock.
class SocketFixture : public ServerFixture {
  protected:
    std::unique_ptr<TestSocketClient> Connect() {
        return std::make_unique<TestSocketClient>(server_->Port());
    }
    // A registered user's signed-in socket; `user` gets the "UserInfo".
    std::unique_ptr<TestSocketClient> SignIn(const std::string& email, const std::string& name,
                                             Json* user = nullptr) {
        auto client = Connect();
        client->Send("SetUser", RegisterAndLogin(email, "segredo1", name));
        Json info = client->WaitFor("UserInfo");
        EXPECT_TRUE(info.is_object()) << email;
        if (user) *user = info;
        return client;
    }
    // Moves the clock on and runs what fell due.
    void Step(int64_t ms) {
        AdvanceClock(ms);
        server_->RunTimers();
    }
    // A round trip: every frame the server sent this client before it
    // answers the ping has been read when this returns.
    static void Sync(TestSocketClient& client, int n = 1) {
        client.Send("Ping", n);
        ASSERT_FALSE(client.WaitFor("Pong").is_null());
    }
};

}  // namespace server_test
