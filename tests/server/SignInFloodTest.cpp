#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/util/PasswordHasher.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

// Holds every password hash until the test opens it, and tells the test how
// many hashes are waiting.
class HashGate {
  public:
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Pass() {
        std::unique_lock lock(mutex_);
        ++passes_;
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        --waiting_;
    }
    void AwaitWaiting(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ >= count; });
    }
    int Passes() {
        std::lock_guard lock(mutex_);
        return passes_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int waiting_ = 0;
    int passes_ = 0;
};

class SignInFloodTest : public ServerFixture {
  protected:
    void SetUp() override {
        // The gate outlives the server: set before it starts.
        derive = [gate = gate_](std::string_view password, std::string_view salt, int count) {
            gate->Pass();
            return server::PasswordHasher::Pbkdf2Sha256(password, salt, count);
        };
        settings.hashThreads = 2;
        settings.hashQueue = 5;
        settings.hashQueuePerAddress = 10;  // every test client has the same address
        ServerFixture::SetUp();
        ASSERT_EQ(Call("register", {{"email", "ana@example.com"},
                                    {"name", "Ana"},
                                    {"password", "segredo1"},
                                    {"agree_terms_conditions", 1}})
                      .status,
                  200);
    }
    void TearDown() override {
        gate_->Open();  // a failed test must not leave the workers waiting
        for (auto& thread : threads_) thread.join();
        ServerFixture::TearDown();
    }

    ApiResult Login(const std::string& email, const std::string& password) {
        return Call("login", {{"login", email}, {"password", password}});
    }

    // Starts a sign-in on a thread of its own; its answer lands in `results_`.
    void LoginInBackground(const std::string& email, const std::string& password) {
        results_.emplace_back(std::make_unique<ApiResult>());
        ApiResult* slot = results_.back().get();
        threads_.emplace_back([this, email, password, slot] { *slot = Login(email, password); });
    }

    // Waits (bounded) until the server holds `count` hashes, running or queued.
    void AwaitPendingHashes(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (server_->PendingHashes() < count) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "hashes never queued";
            std::this_thread::yield();
        }
    }

    std::shared_ptr<HashGate> gate_ = std::make_shared<HashGate>();
    std::vector<std::thread> threads_;
    std::vector<std::unique_ptr<ApiResult>> results_;
};

TEST_F(SignInFloodTest, OtherRequestsAreAnsweredWhileHashesArePending) {
    gate_->Close();
    // Two hashes running (one per worker), three waiting behind them: the
    // queue is full.
    for (int i = 0; i < 5; ++i) LoginInBackground("ana@example.com", "errada" + std::to_string(i));
    gate_->AwaitWaiting(2);
    AwaitPendingHashes(5);  // the other three reach the queue on their own threads

    // The I/O thread is free: a static file, the redirect file and a call
    // that needs no hash are answered now, while every hash is held.
    EXPECT_EQ(Client().Get("/privacidade").status, 200);
    EXPECT_EQ(Client().Get("/vorn_redirect_21.json").status, 200);
    EXPECT_EQ(Call("updateUser", {{"allow_push", 0}}).body["type"], "AUTH");
    // One more sign-in finds the queue full and is told so at once.
    auto busy = Login("ana@example.com", "segredo1");
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body["type"], "BUSY");
    EXPECT_FALSE(busy.body.value("error", "").empty());

    gate_->Open();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    for (const auto& result : results_) {
        EXPECT_EQ(result->status, 401);
        EXPECT_EQ(result->body["type"], "WRONGPASSWORD");
    }
    // The queue drained: the right password signs in, once the account's
    // delay after five failures has passed.
    AdvanceClock(settings.signInDelayMs);
    EXPECT_EQ(Login("ana@example.com", "segredo1").status, 200);
}

TEST_F(SignInFloodTest, OneAddressGetsOnlyItsShareOfTheHashQueue) {
    settings.hashQueuePerAddress = 2;
    Restart();
    gate_->Close();
    LoginInBackground("ana@example.com", "errada1");
    LoginInBackground("ana@example.com", "errada2");
    gate_->AwaitWaiting(2);
    auto third = Login("ana@example.com", "segredo1");
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.body["type"], "TOOMANYATTEMPTS");
    // Registration hashes too, and shares the address's slots.
    auto registration = Call("register", {{"email", "bia@example.com"},
                                          {"name", "Bia"},
                                          {"password", "segredo1"},
                                          {"agree_terms_conditions", 1}});
    EXPECT_EQ(registration.body["type"], "TOOMANYATTEMPTS");
    gate_->Open();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    EXPECT_EQ(Login("ana@example.com", "segredo1").status, 200) << "slots freed by the answers";
}

TEST_F(SignInFloodTest, AnUnknownAddressCostsTheSameHashAsAWrongPassword) {
    struct Case {
        const char* what;
        const char* email;
        const char* password;
        const char* type;
    };
    const Case cases[] = {
        {"wrong password", "ana@example.com", "errada1", "WRONGPASSWORD"},
        {"unknown e-mail", "zeca@example.com", "errada1", "UNKNOWNEMAIL"},
        {"right password", "ana@example.com", "segredo1", nullptr},
    };
    for (const Case& c : cases) {
        const int before = gate_->Passes();
        auto reply = Login(c.email, c.password);
        if (c.type) {
            EXPECT_EQ(reply.body["type"], c.type) << c.what;
        } else {
            EXPECT_EQ(reply.status, 200) << c.what;
        }
        EXPECT_EQ(gate_->Passes() - before, 1) << c.what << ": one hash, whatever the answer";
    }
}

TEST_F(SignInFloodTest, FailedSignInsWaitLongerAndLongerPerAccount) {
    settings.signInFailures = 3;
    settings.signInDelayMs = 1000;
    settings.signInMaxDelayMinutes = 1;
    Restart();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Login("ana@example.com", "errada1").body["type"], "WRONGPASSWORD") << i;
    }
    // Now even the right password waits, without spending a hash.
    const int hashes = gate_->Passes();
    auto held = Login("ana@example.com", "segredo1");
    EXPECT_EQ(held.status, 429);
    EXPECT_EQ(held.body["type"], "TOOMANYATTEMPTS");
    EXPECT_NE(held.body.value("error", "").find("1 segundo"), std::string::npos) << held.raw.body;
    EXPECT_EQ(gate_->Passes(), hashes);

    // The wait doubles with each further failure, up to the cap.
    for (int64_t wait : {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000}) {
        AdvanceClock(wait - 1);
        EXPECT_EQ(Login("ana@example.com", "errada1").body["type"], "TOOMANYATTEMPTS") << wait;
        AdvanceClock(1);
        EXPECT_EQ(Login("ana@example.com", "errada1").body["type"], "WRONGPASSWORD") << wait;
    }
    AdvanceClock(60000);
    // A success clears the account's count.
    ASSERT_EQ(Login("ana@example.com", "segredo1").status, 200);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Login("ana@example.com", "errada1").status, 401) << i;
}

TEST_F(SignInFloodTest, FailedSignInsAreLimitedPerAddressAcrossAccounts) {
    settings.signInFailuresPerAddress = 4;
    Restart();
    // Unknown addresses count: spraying guesses over many accounts.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Login("user" + std::to_string(i) + "@example.com", "segredo1").status, 404);
    }
    auto held = Login("ana@example.com", "segredo1");
    EXPECT_EQ(held.body["type"], "TOOMANYATTEMPTS");
    // changePassword's current password is a guess too, limited the same way.
    AdvanceClock(settings.signInDelayMs);
    const std::string token = Login("ana@example.com", "segredo1").body.value("token", "");
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(
        Call("changePassword", {{"oldPassword", "errada1"}, {"newPassword", "nova123"}}, token)
            .body["type"],
        "WRONGPASSWORD");
    EXPECT_EQ(
        Call("changePassword", {{"oldPassword", "segredo1"}, {"newPassword", "nova123"}}, token)
            .body["type"],
        "TOOMANYATTEMPTS");
}

}  // namespace
}  // namespace server_test
