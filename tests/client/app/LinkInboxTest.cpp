// A second start of the client with a link, on the same data folder as the
// running one: the link goes over the local socket to the running client,
// which opens it after sign-in; the second start takes no socket of its own.

#include "client/app/LinkInbox.h"

#include <filesystem>

#include "client/app/DeepLinkTargets.h"
#include "engine/platform/LocalMessageSocket.h"
#include "tests/client/app/MainStartupFixture.h"

namespace vorn::mainstartup {
namespace {

class LinkInboxTest : public MainStartupTest {};

TEST_F(LinkInboxTest, ASecondStartHandsItsLinkToTheRunningClient) {
    std::vector<std::string> quizzes;
    EXPECT_FALSE(LinkInbox::HandToRunning("vorn://share?type=quiz&pin=AB12CD"))
        << "no client runs yet: the first start opens its window";
    ASSERT_TRUE(LinkInbox::Listen());
    StartApp();
    // After the app's own links, which point the target at the quiz screen.
    DeepLinkTargets::SetOpenQuiz([&](const std::string& pin) { quizzes.push_back(pin); });
    ASSERT_TRUE(Pump([] { return IsCurrent("Login"); }));

    // The second start, as client/main.cpp runs it.
    engine::LocalMessageSocket secondStart;
    EXPECT_EQ(secondStart.Listen(LinkInbox::SocketPath()),
              engine::LocalMessageSocket::Claim::Taken);
    ASSERT_TRUE(LinkInbox::HandToRunning("vorn://share?type=quiz&pin=AB12CD"));
    driver->StepFrames(2);
    EXPECT_EQ(Main::deepLinkPin(), "AB12CD") << "waits for the sign-in";
    EXPECT_TRUE(quizzes.empty());

    Register("bia@vorn.test");
    ASSERT_TRUE(PumpChain());
    EXPECT_EQ(quizzes, std::vector<std::string>{"AB12CD"});

    // Later, while the client runs on the home screen: at once.
    driver->StepSeconds(1);
    ASSERT_TRUE(LinkInbox::HandToRunning("vorn://share?type=quiz&pin=CD34EF"));
    driver->StepFrames(2);
    EXPECT_EQ(quizzes, (std::vector<std::string>{"AB12CD", "CD34EF"}));

    // A broken link from outside is told, not fatal.
    driver->StepSeconds(1);
    ASSERT_TRUE(LinkInbox::HandToRunning("vorn://share?type=quiz"));
    driver->StepFrames(2);
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), Main::INVALID_LINK_MESSAGE);

    const std::string path = LinkInbox::SocketPath();
    LinkInbox::Reset();
    EXPECT_FALSE(std::filesystem::exists(path)) << "the socket goes with the client";
}

}  // namespace
}  // namespace vorn::mainstartup
