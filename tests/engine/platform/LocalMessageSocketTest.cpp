// The single-instance socket: two owners of one path, messages handed over,
// a socket file left by a process that died, and a path too long for a
// socket address.

#include "engine/platform/LocalMessageSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

using engine::LocalMessageSocket;

class LocalMessageSocketTest : public EngineTest {
  protected:
    std::string Path() const { return tempDir + "/links.sock"; }

    std::vector<std::string> PollAll(LocalMessageSocket& socket) {
        std::vector<std::string> got;
        socket.Poll([&](const std::string& message) { got.push_back(message); });
        return got;
    }
};

TEST_F(LocalMessageSocketTest, TheSecondOwnerFindsTheFirstAndHandsItsMessagesOver) {
    EXPECT_FALSE(LocalMessageSocket::Send(Path(), "nobody listens"));

    LocalMessageSocket first;
    ASSERT_EQ(first.Listen(Path()), LocalMessageSocket::Claim::Owned);
    EXPECT_TRUE(PollAll(first).empty()) << "nothing waits and nothing blocks";

    LocalMessageSocket second;
    EXPECT_EQ(second.Listen(Path()), LocalMessageSocket::Claim::Taken);
    EXPECT_FALSE(second.IsListening());
    // The probe of the second owner is no message.
    EXPECT_TRUE(PollAll(first).empty());

    ASSERT_TRUE(LocalMessageSocket::Send(Path(), "vorn://share?type=quiz&pin=AB12CD"));
    ASSERT_TRUE(LocalMessageSocket::Send(Path(), std::string(10'000, 'x')));
    const auto got = PollAll(first);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "vorn://share?type=quiz&pin=AB12CD");
    EXPECT_EQ(got[1].size(), LocalMessageSocket::kMaxMessageBytes);

    // Only the owner's user may connect.
    const auto perms = std::filesystem::status(Path()).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    first.Close();
    EXPECT_FALSE(std::filesystem::exists(Path()));
    EXPECT_EQ(second.Listen(Path()), LocalMessageSocket::Claim::Owned);
}

TEST_F(LocalMessageSocketTest, AFileLeftByADeadProcessIsReplaced) {
    // A socket bound and never unlinked, as a crash leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, Path().c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(Path()));

    LocalMessageSocket socket;
    ASSERT_EQ(socket.Listen(Path()), LocalMessageSocket::Claim::Owned);
    ASSERT_TRUE(LocalMessageSocket::Send(Path(), "again"));
    EXPECT_EQ(PollAll(socket), std::vector<std::string>{"again"});
}

TEST_F(LocalMessageSocketTest, APathTooLongForASocketFailsWithoutCrashing) {
    const std::string path = tempDir + "/" + std::string(200, 'p') + ".sock";
    LocalMessageSocket socket;
    EXPECT_EQ(socket.Listen(path), LocalMessageSocket::Claim::Failed);
    EXPECT_FALSE(LocalMessageSocket::Send(path, "x"));
    EXPECT_TRUE(ErrorLogged("path too long"));
}

}  // namespace
}  // namespace vorn::test
