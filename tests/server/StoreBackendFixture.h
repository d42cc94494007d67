#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/store/Database.h"
#include "server/store/Store.h"
#include "tests/server/ServerFixture.h"

namespace server_test {

enum class StoreBackend { Sqlite, Postgres };

// A store test that runs once per back end: on SQLite in a temporary file,
// on PostgreSQL in a fresh database of the suite's throw-away cluster
// (scripts/pg-test-cluster.sh, started by ctest's StorePostgres fixture, or
// VORN_TEST_POSTGRES_URL). The PostgreSQL leg skips, saying why, when there
// is no cluster.
class StoreBackendTest : public ::testing::TestWithParam<StoreBackend> {
  protected:
    void SetUp() override;
    void TearDown() override;

    bool Postgres() const { return GetParam() == StoreBackend::Postgres; }
    // This test's store, as the setting store.url names it.
    const std::string& Url() const { return url_; }
    // Another connection to this test's store.
    std::unique_ptr<server::Database> Connect() const;
    std::unique_ptr<server::Store> OpenStore(int64_t nowMs = 0) const;
    const TempFolder& Folder() const { return folder_; }

  private:
    TempFolder folder_;
    std::string url_;
    std::string adminUrl_;
    std::string databaseName_;
};

// The admin address of the suite's PostgreSQL cluster, or "" with `why` set.
std::string TestClusterUrl(std::string& why);

std::string BackendName(const ::testing::TestParamInfo<StoreBackend>& info);

#define VORN_STORE_BACKENDS(suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Backends, suite,                                                                           \
        ::testing::Values(server_test::StoreBackend::Sqlite, server_test::StoreBackend::Postgres), \
        server_test::BackendName)

}  // namespace server_test
