#include "server/store/Database.h"

#include "server/store/PostgresBackend.h"
#include "server/store/SqliteBackend.h"
#include "server/store/StoreBackend.h"
#include "server/store/StoreError.h"

namespace server {

Database::Database(const std::filesystem::path& file) : backend_(OpenSqlite(file)) {}

Database::Database(const PostgresUrl& url) : backend_(OpenPostgres(url.value)), postgres_(true) {}

Database::Database(const std::string& storeUrl, const std::filesystem::path& defaultFile)
    : postgres_(IsPostgresUrl(storeUrl)) {
    if (postgres_) {
        backend_ = OpenPostgres(storeUrl);
    } else {
        backend_ = OpenSqlite(storeUrl.empty() ? defaultFile : std::filesystem::path(storeUrl));
    }
}

Database::~Database() = default;

std::string Database::Redacted(const std::string& storeUrl) {
    if (!IsPostgresUrl(storeUrl)) return storeUrl;
    std::string text = storeUrl;
    // ...?password=secret&...
    for (std::size_t at = text.find("password="); at != std::string::npos;
         at = text.find("password=", at + 1)) {
        if (at > 0 && text[at - 1] != '?' && text[at - 1] != '&') continue;
        const std::size_t value = at + 9;
        const std::size_t end = text.find('&', value);
        text.replace(value, (end == std::string::npos ? text.size() : end) - value, "***");
    }
    // postgresql://user:password@host/...: the password sits between the
    // first ':' after the scheme and the '@' of the authority.
    const std::size_t authority = text.find("://") + 3;
    const std::size_t end = text.find_first_of("/?", authority);
    const std::size_t at = text.rfind('@', end == std::string::npos ? text.size() : end);
    if (at == std::string::npos || at < authority) return text;
    const std::size_t colon = text.find(':', authority);
    if (colon == std::string::npos || colon > at) return text;
    return text.substr(0, colon + 1) + "***" + text.substr(at);
}

bool Database::IsPostgresUrl(std::string_view text) {
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

bool Database::PostgresBuiltIn() {
    return PostgresAvailable();
}

Statement Database::Prepare(std::string_view sql) {
    return Statement(backend_->Prepare(sql));
}

void Database::ExecScript(const char* sql) {
    backend_->ExecScript(sql);
}

void Database::Transaction(const std::function<void()>& work) {
    backend_->Transaction(work);
}

int64_t Database::LastInsertId() const {
    return backend_->LastInsertId();
}

int Database::Changes() const {
    return backend_->Changes();
}

}  // namespace server
