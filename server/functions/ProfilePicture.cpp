/*
 * Stores a user's JPEG under a fresh random name, removes the file it replaces, and limits how
 * often one account may do so. CountUpload works on the database alone and Store on the file
 * system alone, so the caller must call both and keep the path Store returns. Prefix builds the
 * start of that path for Store and IsOwn alike, so the name itself tells whose file it is.
 */
#include "server/functions/ProfilePicture.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/util/SecureRandom.h"

namespace server {

namespace {

// Written as 16 hex digits in the name; IsOwn counts on two digits per byte.
constexpr std::size_t kRandomBytes = 8;

// User 42 gives "/thumbs/42-". The dash ends the id, so the prefix of user 4 does not match files
// of user 42.
std::string Prefix(int64_t userId) {
    return "/" + std::string(ProfilePicture::kFolder) + "/" + std::to_string(userId) + "-";
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    // O_EXCL makes the call fail when the file exists instead of writing over it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("profile picture: cannot create " + file.string());
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        // One write may take fewer bytes than asked, so the loop continues from where it stopped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // Flushed before Store renames the file, so that the final name does not appear ahead of its
    // contents on disk.
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(file.c_str());
        throw std::runtime_error("profile picture: cannot write " + file.string());
    }
}

}  // namespace

void ProfilePicture::CountUpload(Database& db, int64_t userId, int64_t nowMs) {
    Statement recent =
        db.Prepare("SELECT COUNT(*) FROM profile_pictures WHERE user_id = ? AND stored_at > ?");
    recent.Bind(1, userId).Bind(2, nowMs - kWindowMs);
    // The eleventh picture within an hour is refused before the insert, so refused attempts do not
    // lengthen the wait.
    if (recent.Step() && recent.Int(0) >= kPerWindow) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Você trocou de foto muitas vezes. Tente novamente mais tarde.");
    }
    db.Prepare("INSERT INTO profile_pictures (user_id, stored_at) VALUES (?, ?)")
        .Bind(1, userId)
        .Bind(2, nowMs)
        .Run();
}

bool ProfilePicture::IsOwn(const std::string& path, int64_t userId) {
    const std::string prefix = Prefix(userId);
    constexpr std::string_view kExtension = ".jpg";
    // For user 42 the length must be 11 + 16 + 4 = 31. Fixing it first keeps the offsets below in
    // range.
    if (path.size() != prefix.size() + kRandomBytes * 2 + kExtension.size()) return false;
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    if (path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < path.size() - kExtension.size(); ++i) {
        const char c = path[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string ProfilePicture::Store(const std::filesystem::path& contentDir, int64_t userId,
                                  const std::string& jpeg, const std::string& previous) {
    const std::filesystem::path folder = contentDir / kFolder;
    std::filesystem::create_directories(folder);
    const std::string path = Prefix(userId) + SecureRandom::Hex(kRandomBytes) + ".jpg";
    const std::string name = path.substr(path.rfind('/') + 1);
    // The temporary file sits in the same folder because a rename is atomic only within one file
    // system.
    const std::filesystem::path temp = folder / ("." + name + ".tmp");
    WriteFile(temp, jpeg);
    std::filesystem::rename(temp, folder / name);
    if (IsOwn(previous, userId)) {
        // The new picture is already in place, so a failed removal is logged rather than thrown.
        std::error_code ec;
        std::filesystem::remove(folder / previous.substr(previous.rfind('/') + 1), ec);
        if (ec) engine::Log::Warning("profile picture: old file stays: " + ec.message());
    }
    return path;
}

}  // namespace server
