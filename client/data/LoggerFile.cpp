#include "client/data/LoggerFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/platform/FileSystem.h"

namespace vorn {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(error));
}

}  // namespace

LoggerFile::~LoggerFile() {
    Close();
}

void LoggerFile::Open(const std::string& path) {
    Close();
    path_ = path;
    // The log may hold what the player typed: owner-only, like the other data
    // files, also when an older version left it readable to others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) Fail("cannot open", path, errno);
    if (::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        Fail("cannot restrict", path, error);
    }
    fd_ = fd;
}

void LoggerFile::Close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::int64_t LoggerFile::Size() const {
    struct stat info {};
    if (fd_ >= 0 ? ::fstat(fd_, &info) == 0 : ::stat(path_.c_str(), &info) == 0) {
        return static_cast<std::int64_t>(info.st_size);
    }
    if (fd_ < 0 && errno == ENOENT) return 0;
    Fail("cannot read the size of", path_, errno);
}

std::string LoggerFile::ReadAll() const {
    if (!engine::FileSystem::Exists(path_)) return {};
    std::string error;
    auto text = engine::FileSystem::ReadFile(path_, &error);
    if (!text) throw std::runtime_error("cannot read " + path_ + ": " + error);
    return std::move(*text);
}

void LoggerFile::Append(std::string_view bytes) {
    if (fd_ < 0) Open(path_);
    const std::int64_t before = Size();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : EIO;
        // Leave no half batch behind: the next entries would follow a torn one.
        if (::ftruncate(fd_, before) != 0) {
            // Nothing more to do: the separator that opens the next entry
            // still keeps the entries apart.
        }
        Fail("cannot append to", path_, error);
    }
}

void LoggerFile::Replace(std::string_view bytes) {
    Close();
    if (auto result = engine::FileSystem::WriteFileAtomic(path_, bytes); !result) {
        // The old file is untouched: keep appending to it.
        Open(path_);
        throw std::runtime_error("cannot rewrite " + path_ + ": " + result.error);
    }
    Open(path_);
}

}  // namespace vorn
