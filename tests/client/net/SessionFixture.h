#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "client/app/ClientReset.h"
#include "client/core/Msg.h"
#include "client/data/JSON.h"
#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "tests/client/net/ServerTestFixture.h"

namespace vorn::test {

// What a session operation reported: nullopt until its callback ran.
struct SessionResult {
    std::optional<bool> ok;
    int calls = 0;
    Server::SessionCallback Callback() {
        return [this](bool value) {
            ++calls;
            ok = value;
        };
    }
};

// The client against the in-process server, with sign-in through the
// session operations themselves.
class SessionTest : public ServerTestFixture {
  protected:
    void SetUp() override {
        ServerTestFixture::SetUp();
        InitAgainstServer();
    }

    // Registers `email` and signs it in as the log-in screen does; the
    // session restore has ended when this returns.
    void SignUp(const std::string& email, const std::string& password = "segredo1") {
        SessionResult result;
        Server::Register(email, "Ana", password, password, true, result.Callback());
        ASSERT_TRUE(Pump([&] { return result.ok.has_value() || Msg::IsOpen(); })) << "no answer";
        ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
        ASSERT_EQ(result.ok, true);
    }

    // A new process on the same data folders: the documents and preferences
    // as they are on disk, nothing in memory, then the address check again.
    void NewProcess(const std::string& api) {
        LocalStorage::CheckAllNeedsSaving();
        PPrefs::Save();
        ResetClient();
        Server::SetServerRedirectURL(api + "/vorn_redirect_21.json");
        Server::SetServerURL(api);
        InitAgainstServer();
    }

    // Runs LocalLogin to its end.
    std::optional<bool> Restore() {
        SessionResult result;
        Server::LocalLogin(result.Callback());
        EXPECT_TRUE(Pump([&] { return result.ok.has_value(); }));
        EXPECT_EQ(result.calls, 1);
        return result.ok;
    }

    // Runs SyncWithServer to its end.
    std::optional<bool> Sync(const JSON& returnInfos = JSON::Rec({{"user", 1}, {"scores", 1}})) {
        SessionResult result;
        Server::SyncWithServer(returnInfos, result.Callback());
        EXPECT_TRUE(Pump([&] { return result.ok.has_value(); }));
        return result.ok;
    }

    JSON Doc() const { return Server::userStorage()->data; }
    JSON Progress() const { return Doc()["progress"]; }
};

}  // namespace vorn::test
