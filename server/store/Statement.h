#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class StatementBackend;

// One prepared statement. Values from outside always go in through the Bind
// calls (parameters are numbered from 1), never into the SQL text.
class Statement {
  public:
    explicit Statement(std::unique_ptr<StatementBackend> backend);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;

    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, const std::string& text) {
        return Bind(index, std::string_view(text));
    }
    Statement& BindNull(int index);
    template <typename T>
    Statement& Bind(int index, const std::optional<T>& value) {
        return value ? Bind(index, *value) : BindNull(index);
    }

    // True while a row is available; false when done. Throws on errors
    // (a unique-constraint failure throws StoreConstraintError).
    bool Step();
    // Runs to completion, for statements without rows.
    void Run();
    void Reset();

    bool IsNull(int column) const;
    int64_t Int(int column) const;
    double Double(int column) const;
    std::string Text(int column) const;
    std::optional<std::string> OptionalText(int column) const;
    std::optional<int64_t> OptionalInt(int column) const;

  private:
    std::unique_ptr<StatementBackend> backend_;
};

}  // namespace server
