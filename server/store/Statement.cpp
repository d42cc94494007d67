/*
 * Forwards a prepared statement's calls to the backend it owns, keeping callers independent of the
 * database library. The usual order is Bind, then Step with column reads after each true result,
 * or Run when no rows are wanted.
 */
#include "server/store/Statement.h"

#include "server/store/StoreBackend.h"

namespace server {

Statement::Statement(std::unique_ptr<StatementBackend> backend) : backend_(std::move(backend)) {}

// Defined here because the header only forward-declares StatementBackend, and unique_ptr needs the
// full type to delete it.
Statement::~Statement() = default;

Statement::Statement(Statement&& other) noexcept = default;

// Returns the statement itself so that binds can be chained up to Run.
Statement& Statement::Bind(int index, int64_t value) {
    backend_->BindInt(index, value);
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    backend_->BindDouble(index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    backend_->BindText(index, text);
    return *this;
}

Statement& Statement::BindNull(int index) {
    backend_->BindNull(index);
    return *this;
}

bool Statement::Step() {
    return backend_->Step();
}

// Rows are discarded; an error leaves as Step's exception.
void Statement::Run() {
    while (Step()) {
    }
}

void Statement::Reset() {
    backend_->Reset();
}

bool Statement::IsNull(int column) const {
    return backend_->IsNull(column);
}

int64_t Statement::Int(int column) const {
    return backend_->Int(column);
}

double Statement::Double(int column) const {
    return backend_->Double(column);
}

std::string Statement::Text(int column) const {
    return backend_->Text(column);
}

std::optional<std::string> Statement::OptionalText(int column) const {
    // Keeps NULL distinct from an empty string.
    if (IsNull(column)) return std::nullopt;
    return Text(column);
}

std::optional<int64_t> Statement::OptionalInt(int column) const {
    if (IsNull(column)) return std::nullopt;
    return Int(column);
}

}  // namespace server
