#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// The log file, opened for appending. Whole batches of entries go in with one
// append, so what was written before is never touched: a crash can only cut
// the batch being written, and a failed append is rolled back to the old
// length. Replacing the whole text (the size cap, emptying) goes through an
// atomic rewrite instead. Failures throw std::runtime_error naming the file.
class LoggerFile {
  public:
    LoggerFile() = default;
    ~LoggerFile();
    LoggerFile(const LoggerFile&) = delete;
    LoggerFile& operator=(const LoggerFile&) = delete;

    // Opens (creating) `path` for appending; closes any file open before.
    void Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    // Keeps the path, so that the next Append() opens the file again.
    void Close() noexcept;
    const std::string& Path() const { return path_; }

    // Bytes in the file; 0 when it does not exist.
    std::int64_t Size() const;
    // The whole text; "" when the file does not exist.
    std::string ReadAll() const;
    // Adds `bytes` at the end, opening the file first when it is closed.
    void Append(std::string_view bytes);
    // Replaces the whole text atomically and goes on appending to the new file.
    void Replace(std::string_view bytes);

  private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace vorn
