/*
 * Wraps POSIX and std::filesystem calls so that failures come back as results or empty values,
 * with a readable reason where the interface has room for one. A write goes to a uniquely named
 * temporary file in the target's own folder and reaches the real name only by the final rename.
 * Listing and cleaning up recognise such files by the same name marker. A process-wide fault
 * setting lets the write stop at a chosen step, and it stays in force until changed or reset.
 */
#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Temporary files are hidden and marked: ".name.tmp~<pid>-<n>".
constexpr std::string_view kTempMarker = ".tmp~";

FileSystem::Fault g_fault = FileSystem::Fault::None;
// Not cleared by Reset(), so two writes of one process never share a temporary name.
unsigned long g_tempCounter = 0;

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Closes a descriptor when the scope ends unless released first.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports the result (a delayed write error shows here).
    int Close() {
        int result = ::close(fd_);
        // Marks the descriptor as gone, or the destructor would close the number again, which may
        // belong to another file by then.
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// Loops because write() may take only part of the bytes: of 100 bytes it may take 60, and the next
// round sends the other 40. Empty input succeeds without a call. On false, errno still holds the
// reason.
bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the folder's entry list, so that the rename itself survives a power cut.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse folder syncs; the rename is done either way
    ::close(fd);
}

}  // namespace

// The order matters: the contents are flushed and the descriptor closed before the rename, so the
// real name never points at data that has not reached the disk.
FileResult FileSystem::WriteFileAtomic(const std::string& path, std::string_view bytes) {
    fs::path target(path);
    if (target.filename().empty())
        return FileResult::Fail("WriteFileAtomic: no file name in " + path);
    fs::path folder = target.parent_path();
    // A bare name such as "a.txt" has no parent path, and the current folder stands in for it.
    if (folder.empty()) folder = ".";
    // In process 42 the first write to "data/prefs" uses "data/.prefs.tmp~42-1". Staying in the
    // same folder keeps both names on one file system, which rename() needs.
    fs::path temp = folder / ("." + target.filename().string() + std::string(kTempMarker) +
                              std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter));

    // The error code is passed by value, so it is read before unlink() can change errno.
    auto fail = [&](const std::string& step, int error) {
        ::unlink(temp.c_str());
        return FileResult::Fail("cannot write " + path + ": " + step + ": " + ErrnoText(error));
    };

    // Owner-only: the files hold the session. The mode is set again after
    // creation because the umask may have taken the owner's bits away too.
    int created = -1;
    if (g_fault == Fault::Create) {
        errno = EACCES;  // as the open in a read-only folder fails
    } else {
        // O_EXCL refuses a name that already exists, so no other file or link is written through.
        created = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    FileDescriptor fd(created);
    if (fd.Get() < 0) {
        // Does not go through fail(): nothing was created here, so there is nothing to unlink.
        return FileResult::Fail("cannot write " + path +
                                ": create temporary file: " + ErrnoText(errno));
    }
    if (::fchmod(fd.Get(), 0600) != 0) return fail("set owner-only mode", errno);
    // The simulated faults from here on come after the temporary file exists, so they exercise the
    // same clean-up as real ones.
    if (g_fault == Fault::Write) return fail("write", ENOSPC);
    if (!WriteAll(fd.Get(), bytes)) return fail("write", errno);
    if (g_fault == Fault::Sync) return fail("flush", EIO);
    if (::fsync(fd.Get()) != 0) return fail("flush", errno);
    // Closed by hand because the destructor has no way to report a failure.
    if (fd.Close() != 0) return fail("close", errno);
    if (g_fault == Fault::Rename) return fail("rename", EIO);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename", errno);
    SyncFolder(folder);
    return FileResult::Ok();
}

// An empty file gives an empty string, not nullopt, so callers can tell it from a failed read.
std::optional<std::string> FileSystem::ReadFile(const std::string& path, std::string* error) {
    auto fail = [&](int code) -> std::optional<std::string> {
        if (error) *error = "cannot read " + path + ": " + ErrnoText(code);
        return std::nullopt;
    };
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return fail(errno);
    std::string out;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

bool FileSystem::Exists(const std::string& path) {
    std::error_code ec;
    // An error while looking, such as a parent folder that may not be searched, counts as not
    // there instead of throwing.
    return fs::exists(path, ec);
}

FileResult FileSystem::Delete(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return FileResult::Fail("cannot delete " + path + ": " + ErrnoText(errno));
    }
    return FileResult::Ok();
}

FileResult FileSystem::CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return FileResult::Fail("cannot create folder " + path + ": " + ec.message());
    // Checked separately so that success always means a folder is really there, whatever
    // create_directories() made of an existing file.
    if (!fs::is_directory(path, ec)) {
        return FileResult::Fail("cannot create folder " + path + ": a file is in the way");
    }
    return FileResult::Ok();
}

std::vector<std::string> FileSystem::ListFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code form does not throw: a folder that cannot be opened skips the loop, and an
    // error midway ends it with the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so that one entry whose type cannot be read is skipped without
        // ending the listing.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (!IsTemporaryName(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool FileSystem::IsTemporaryName(std::string_view name) {
    return name.size() > 1 && name.front() == '.' &&
           name.find(kTempMarker) != std::string_view::npos;
}

int FileSystem::RemoveTemporaryFiles(const std::string& folder) {
    // Names are collected first and unlinked afterwards, because it is unspecified whether a
    // running directory iteration notices removed entries.
    std::vector<fs::path> stale;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsTemporaryName(it->path().filename().string())) {
            stale.push_back(it->path());
        }
    }
    int removed = 0;
    // Only successful removals count; a file that cannot be removed is passed over.
    for (const fs::path& p : stale) removed += ::unlink(p.c_str()) == 0 ? 1 : 0;
    return removed;
}

void FileSystem::SetFault(Fault fault) {
    g_fault = fault;
}

void FileSystem::Reset() {
    g_fault = Fault::None;
}

}  // namespace engine
