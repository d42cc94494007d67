#include "server/store/PostgresBackend.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/store/PostgresDialect.h"
#include "server/store/StoreError.h"

namespace server {

namespace {

// PostgreSQL's type numbers (pg_type.oid) of what Bind sends.
constexpr Oid kInt8 = 20;
constexpr Oid kFloat8 = 701;
constexpr Oid kUnknown = 0;  // text and NULL: the server infers the type from the statement

constexpr int kMaxParameter = 32767;  // what the wire protocol can carry
// Writers of one row (a user's score) conflict until one of them commits:
// attempts after the first wait a random while, growing to kMaxBackoffMs.
constexpr int kTransactionAttempts = 60;
constexpr int kMaxBackoffMs = 50;

// A conflict with a concurrent transaction (40001) or a deadlock (40P01):
// nothing is wrong with the work itself, so Transaction runs it again.
class SerializationFailure : public StoreError {
  public:
    using StoreError::StoreError;
};

[[noreturn]] void Fail(const PGresult* result, PGconn* conn, const char* what) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string message = std::string(what) + ": " + (primary ? primary : PQerrorMessage(conn));
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    const std::string code = state ? state : "";
    if (code.rfind("23", 0) == 0) throw StoreConstraintError(message);
    if (code == "40001" || code == "40P01") throw SerializationFailure(message);
    throw StoreError(message);
}

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Runs text without parameters (possibly several statements); throws on failure.
Result Exec(PGconn* conn, const std::string& text, const char* what) {
    Result result(PQexec(conn, text.c_str()));
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result.get(), conn, what);
    return result;
}

class PostgresDatabase;

class PostgresStatement final : public StatementBackend {
  public:
    PostgresStatement(PostgresDatabase& db, std::string_view sql);

    void BindInt(int index, int64_t value) override { Set(index, std::to_string(value), kInt8); }
    void BindDouble(int index, double value) override {
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::string text = ec == std::errc() ? std::string(buffer, end) : "NaN";
        if (std::isinf(value)) text = value > 0 ? "Infinity" : "-Infinity";
        if (std::isnan(value)) text = "NaN";
        Set(index, std::move(text), kFloat8);
    }
    void BindText(int index, std::string_view text) override {
        Set(index, std::string(text), kUnknown);
    }
    void BindNull(int index) override { Set(index, std::nullopt, kUnknown); }

    bool Step() override;
    void Reset() override {
        result_.reset();
        row_ = -1;
        rows_ = 0;
        values_.clear();
        types_.clear();
    }

    bool IsNull(int column) const override {
        CheckCell(column);
        return PQgetisnull(result_.get(), row_, column) != 0;
    }
    int64_t Int(int column) const override {
        const char* text = Cell(column);
        if (!text) return 0;
        const std::string_view value(text);
        if (value == "t") return 1;  // booleans, as SQLite gives them
        if (value == "f") return 0;
        int64_t number = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (ec == std::errc() && end == value.data() + value.size()) return number;
        // numeric results (SUM, AVG) and floats: truncated like SQLite's cast
        const double real = std::strtod(text, nullptr);
        if (std::isnan(real)) return 0;
        if (real >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
        if (real <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(real);
    }
    double Double(int column) const override {
        const char* text = Cell(column);
        return text ? std::strtod(text, nullptr) : 0.0;
    }
    std::string Text(int column) const override {
        const char* text = Cell(column);
        if (!text) return {};
        return std::string(text,
                           static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
    }

  private:
    void Set(int index, std::optional<std::string> value, Oid type) {
        if (index < 1 || index > kMaxParameter) {
            throw StoreError("bind: parameter " + std::to_string(index) + " out of range");
        }
        const auto size = static_cast<std::size_t>(index);
        if (values_.size() < size) {
            values_.resize(size);
            types_.resize(size, kUnknown);
        }
        values_[size - 1] = std::move(value);
        types_[size - 1] = type;
    }
    void CheckCell(int column) const {
        if (!result_ || row_ < 0 || row_ >= rows_ || column < 0 ||
            column >= PQnfields(result_.get())) {
            throw StoreError("column " + std::to_string(column) + " read without a row");
        }
    }
    // The cell's text, or nullptr for NULL.
    const char* Cell(int column) const {
        CheckCell(column);
        if (PQgetisnull(result_.get(), row_, column)) return nullptr;
        return PQgetvalue(result_.get(), row_, column);
    }
    void Execute();

    PostgresDatabase& db_;
    PostgresSql sql_;
    bool hiddenReturning_ = false;  // RETURNING added for LastInsertId, its row not shown
    std::vector<std::optional<std::string>> values_;
    std::vector<Oid> types_;
    Result result_;
    int row_ = -1;
    int rows_ = 0;
};

class PostgresDatabase final : public DatabaseBackend {
  public:
    explicit PostgresDatabase(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            while (!message.empty() && message.back() == '\n') message.pop_back();
            PQfinish(conn_);
            // libpq's message names the host and port, never the password.
            throw StoreError("cannot connect to PostgreSQL: " + message);
        }
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        Exec(conn_, "SET client_min_messages = warning", "connect");
        LoadIdentityColumns();
    }
    ~PostgresDatabase() override { PQfinish(conn_); }

    PGconn* Connection() const { return conn_; }

    std::unique_ptr<StatementBackend> Prepare(std::string_view sql) override {
        return std::make_unique<PostgresStatement>(*this, sql);
    }

    void ExecScript(const char* sql) override {
        Result result = Exec(conn_, TranslateToPostgres(sql).text, "script");
        changes_ = std::atoi(PQcmdTuples(result.get()));
        LoadIdentityColumns();  // the script may have made tables
    }

    void Transaction(const std::function<void()>& work) override {
        if (inTransaction_) throw StoreError("cannot start a transaction within a transaction");
        for (int attempt = 1;; ++attempt) {
            Exec(conn_, "BEGIN ISOLATION LEVEL SERIALIZABLE", "begin");
            inTransaction_ = true;
            try {
                work();
                Exec(conn_, "COMMIT", "commit");
                inTransaction_ = false;
                return;
            } catch (const SerializationFailure& e) {
                Rollback();
                if (attempt == kTransactionAttempts) {
                    throw StoreError(std::string("transaction gave up after ") +
                                     std::to_string(attempt) + " conflicts: " + e.what());
                }
                Backoff(attempt);
            } catch (...) {
                Rollback();
                throw;
            }
        }
    }

    int64_t LastInsertId() const override { return lastInsertId_; }
    int Changes() const override { return changes_; }

    // The identity column of `table` (lower case), or nullptr.
    const std::string* IdentityColumn(const std::string& table) const {
        auto it = identity_.find(table);
        return it == identity_.end() ? nullptr : &it->second;
    }
    void SetLastInsertId(int64_t id) { lastInsertId_ = id; }
    void SetChanges(int changes) { changes_ = changes; }

  private:
    void Backoff(int attempt) {
        const int ceilingUs = std::min(kMaxBackoffMs * 1000, 100 << std::min(attempt, 10));
        std::uniform_int_distribution<int> pick(0, ceilingUs);
        std::this_thread::sleep_for(std::chrono::microseconds(pick(random_)));
    }

    void Rollback() {
        inTransaction_ = false;
        PQclear(PQexec(conn_, "ROLLBACK"));
    }

    // Which tables number their rows, so that an INSERT into one can report
    // the new row's number the way SQLite's last rowid does.
    void LoadIdentityColumns() {
        Result result = Exec(conn_,
                             "SELECT c.relname, a.attname FROM pg_attribute a "
                             "JOIN pg_class c ON c.oid = a.attrelid "
                             "WHERE a.attidentity <> '' AND NOT a.attisdropped "
                             "AND c.relnamespace = current_schema()::regnamespace",
                             "identity columns");
        identity_.clear();
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            identity_[PQgetvalue(result.get(), row, 0)] = PQgetvalue(result.get(), row, 1);
        }
    }

    PGconn* conn_;
    std::unordered_map<std::string, std::string> identity_;
    int64_t lastInsertId_ = 0;
    int changes_ = 0;
    bool inTransaction_ = false;
    std::minstd_rand random_{std::random_device{}()};
};

PostgresStatement::PostgresStatement(PostgresDatabase& db, std::string_view sql)
    : db_(db), sql_(TranslateToPostgres(sql)) {
    if (!sql_.insertTable.empty() && !sql_.returning) {
        if (const std::string* column = db_.IdentityColumn(sql_.insertTable)) {
            sql_.text += " RETURNING \"" + *column + "\"";
            hiddenReturning_ = true;
        }
    }
}

void PostgresStatement::Execute() {
    const std::size_t count =
        std::max(values_.size(), static_cast<std::size_t>(sql_.parameters));  // unbound = NULL
    values_.resize(count);
    types_.resize(count, kUnknown);
    std::vector<const char*> pointers(count);
    for (std::size_t k = 0; k < count; ++k) {
        pointers[k] = values_[k] ? values_[k]->c_str() : nullptr;
    }
    PGconn* conn = db_.Connection();
    result_.reset(PQexecParams(conn, sql_.text.c_str(), static_cast<int>(count), types_.data(),
                               pointers.data(), nullptr, nullptr, 0));
    const auto status = result_ ? PQresultStatus(result_.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        Result failed = std::move(result_);
        Fail(failed.get(), conn, "step");
    }
    rows_ = PQntuples(result_.get());
    if (const char* changed = PQcmdTuples(result_.get()); changed && *changed) {
        db_.SetChanges(std::atoi(changed));
    }
    if (hiddenReturning_) {
        if (rows_ > 0 && !PQgetisnull(result_.get(), 0, 0)) {
            db_.SetLastInsertId(std::strtoll(PQgetvalue(result_.get(), 0, 0), nullptr, 10));
        }
        rows_ = 0;
    }
}

bool PostgresStatement::Step() {
    if (!result_) Execute();
    ++row_;
    return row_ < rows_;
}

}  // namespace

bool PostgresAvailable() {
    return true;
}

std::unique_ptr<DatabaseBackend> OpenPostgres(const std::string& url) {
    return std::make_unique<PostgresDatabase>(url);
}

}  // namespace server
