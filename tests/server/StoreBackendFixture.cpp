/*
 * Gives each store test a store of its own: a file path in the temporary folder on SQLite, a newly
 * created database with a random name on PostgreSQL. SetUp settles the url that Connect and
 * OpenStore pass on, and TearDown drops the database through the admin address SetUp kept.
 */
#include "tests/server/StoreBackendFixture.h"

#include <cstdlib>
#include <fstream>

#include "server/util/SecureRandom.h"

namespace server_test {

namespace {
std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    // Stays empty when the file cannot be opened, which TestClusterUrl takes as no answer.
    std::string line;
    std::getline(in, line);
    return line;
}
}  // namespace

std::string TestClusterUrl(std::string& why) {
    if (const char* url = std::getenv("VORN_TEST_POSTGRES_URL"); url && *url) return url;
    const std::string state = std::string(VORN_BINARY_DIR) + "/pgtest/";
    if (std::string url = FirstLine(state + "url"); !url.empty()) return url;
    why = FirstLine(state + "skipped");
    if (why.empty()) {
        why =
            "no test cluster (ctest starts one with StorePostgres.StartCluster; or set "
            "VORN_TEST_POSTGRES_URL)";
    }
    return "";
}

std::string BackendName(const ::testing::TestParamInfo<StoreBackend>& info) {
    return info.param == StoreBackend::Sqlite ? "Sqlite" : "Postgres";
}

void StoreBackendTest::SetUp() {
    if (!Postgres()) {
        url_ = (folder_.Path() / server::Store::kFileName).string();
        return;
    }
    if (!server::Database::PostgresBuiltIn()) {
        GTEST_SKIP() << "PostgreSQL leg skipped: this build has no libpq (libpq-dev)";
    }
    std::string why;
    adminUrl_ = TestClusterUrl(why);
    if (adminUrl_.empty()) GTEST_SKIP() << "PostgreSQL leg skipped: " << why;
    databaseName_ = "vorn_test_" + server::SecureRandom::Hex(8);
    server::Database admin(server::PostgresUrl{adminUrl_});
    admin.ExecScript(("CREATE DATABASE " + databaseName_).c_str());
    // Swaps what follows the last slash: ".../postgres" becomes ".../vorn_test_" and the random
    // digits.
    url_ = adminUrl_.substr(0, adminUrl_.rfind('/') + 1) + databaseName_;
}

void StoreBackendTest::TearDown() {
    // Still empty on SQLite and after a skip in SetUp, which does not keep TearDown from running.
    if (databaseName_.empty()) return;
    server::Database admin(server::PostgresUrl{adminUrl_});
    // FORCE ends connections still open to the database, which would otherwise make the drop fail.
    admin.ExecScript(("DROP DATABASE IF EXISTS " + databaseName_ + " WITH (FORCE)").c_str());
}

std::unique_ptr<server::Database> StoreBackendTest::Connect() const {
    return std::make_unique<server::Database>(url_, folder_.Path() / server::Store::kFileName);
}

std::unique_ptr<server::Store> StoreBackendTest::OpenStore(int64_t nowMs) const {
    return std::make_unique<server::Store>(url_, folder_.Path(), nowMs);
}

}  // namespace server_test
