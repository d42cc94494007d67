/*
 * Gives each server test a real game server on the loopback address, with its own temporary
 * folder, a clock the test controls and a captured log. SetUp fills in the settings and calls
 * Restart, which builds and starts the server; tests then send requests through Client or Call and
 * get the decoded answer from Parse. Restart may be called again to apply changed settings to the
 * same data.
 */
#include "tests/server/ServerFixture.h"

#include <random>

#include "engine/platform/Log.h"
#include "server/util/Base64.h"
#include "server/util/Gzip.h"

namespace server_test {

TempFolder::TempFolder() {
    std::random_device device;
    path_ = std::filesystem::temp_directory_path() /
            ("vorn-server-test-" + std::to_string(device()) + std::to_string(device()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The overload with an error code reports a failure without throwing, which matters inside a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Overwrites the fields set here but leaves the others alone, so a derived fixture can adjust
// those before calling it.
void ServerFixture::SetUp() {
    data_ = std::make_unique<TempFolder>();
    settings.host = "127.0.0.1";
    // Port 0 lets the system pick a free port, which may differ after each Restart.
    settings.port = 0;
    settings.dataDir = DataDir();
    settings.contentDir = ContentDir();
    settings.testHooks = true;
    settings.pbkdf2Iterations = 1000;
    Restart();
}

void ServerFixture::Restart() {
    // The assignment below builds the new server before the old object is destroyed, so the old
    // one must be stopped first.
    if (server_) server_->Stop();
    engine::Log::SetEcho(false);
    engine::Log::SetListener(
        [this](engine::LogLevel, const std::string& message, const std::string&) {
            // The lock keeps a message logged on another thread from colliding with LogLines.
            std::lock_guard lock(logMutex_);
            log_.push_back(message);
        });
    server_ = std::make_unique<server::GameServer>(
        settings, server::Clock([this] { return now_.load(); }), derive);
    server_->Start();
}

void ServerFixture::TearDown() {
    if (server_) server_->Stop();
    // The server goes before its folder, and the listener, which holds this fixture, is removed
    // while the fixture still exists.
    server_.reset();
    engine::Log::Reset();
    data_.reset();
}

TestHttpClient ServerFixture::Client() const {
    return TestHttpClient("127.0.0.1", server_->Port());
}

ApiResult ServerFixture::Parse(TestReply reply) {
    ApiResult result;
    result.status = reply.status;
    std::string text = reply.body;
    if (reply.Header("_comp") == "gzip") {
        auto packed = server::Base64::Decode(text);
        auto expanded = packed ? server::Gzip::Expand(*packed, 64 << 20) : std::nullopt;
        text = expanded ? *expanded : std::string();
    }
    // Without exceptions, bad JSON gives a discarded value; a body that fails to unpack ends up
    // here as empty text and does the same.
    result.body = Json::parse(text, nullptr, false);
    result.raw = std::move(reply);
    return result;
}

ApiResult ServerFixture::CallRaw(const std::string& body, const std::string& token) {
    std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "application/json"},
                                                             {"_version", "17.1"}};
    // No header at all is sent for an empty token, so the request counts as signed out.
    if (!token.empty()) headers.emplace_back("_token", token);
    return Parse(Client().Post("/app", body, headers));
}

ApiResult ServerFixture::Call(const std::string& function, const Json& fields,
                              const std::string& token) {
    return CallRaw(Json{{function, fields}}.dump(), token);
}

std::string ServerFixture::RegisterAndLogin(const std::string& email, const std::string& password,
                                            const std::string& name) {
    auto reg = Call("register", {{"email", email},
                                 {"name", name},
                                 {"password", password},
                                 {"agree_terms_conditions", 1},
                                 {"deviceId", "device-1"}});
    EXPECT_EQ(reg.status, 200) << reg.raw.body;
    auto login =
        Call("login", {{"login", email}, {"password", password}, {"deviceId", "device-1"}});
    EXPECT_EQ(login.status, 200) << login.raw.body;
    return login.body.value("token", "");
}

std::filesystem::path ServerFixture::CopySeed() {
    const auto shipped = server::ServerSettings::DefaultSeedDir();
    const auto copy = data_->Path() / "seed";
    // Only these parts are copied, not the seed's content folder. The copy can be edited freely,
    // and the server uses it after the next Restart.
    for (const char* part : {"questions", "catalog", "terms"}) {
        std::filesystem::create_directories(copy / part);
        std::filesystem::copy(shipped / part, copy / part,
                              std::filesystem::copy_options::recursive);
    }
    settings.seedDir = copy;
    return copy;
}

std::vector<std::string> ServerFixture::LogLines() {
    std::lock_guard lock(logMutex_);
    return log_;
}

}  // namespace server_test
