#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace server {

// One prepared statement of a back end; Statement forwards to it.
class StatementBackend {
  public:
    virtual ~StatementBackend() = default;
    virtual void BindInt(int index, int64_t value) = 0;
    virtual void BindDouble(int index, double value) = 0;
    virtual void BindText(int index, std::string_view text) = 0;
    virtual void BindNull(int index) = 0;
    virtual bool Step() = 0;
    virtual void Reset() = 0;
    virtual bool IsNull(int column) const = 0;
    virtual int64_t Int(int column) const = 0;
    virtual double Double(int column) const = 0;
    virtual std::string Text(int column) const = 0;
};

// One connection of a back end (SQLite or PostgreSQL); Database forwards to it.
class DatabaseBackend {
  public:
    virtual ~DatabaseBackend() = default;
    virtual std::unique_ptr<StatementBackend> Prepare(std::string_view sql) = 0;
    virtual void ExecScript(const char* sql) = 0;
    virtual void Transaction(const std::function<void()>& work) = 0;
    virtual int64_t LastInsertId() const = 0;
    virtual int Changes() const = 0;
};

}  // namespace server
