/*
 * Keeps cover pictures as files. Save writes under a temporary dot name, flushes and renames, so a
 * final name stands for a whole file. Remove works back from the address to the file and passes
 * over addresses that Save could not have returned. Save throws on failure, while Remove ignores a
 * failed deletion.
 */
#include "server/quiz/QuizImages.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "server/util/SecureRandom.h"

namespace server {

namespace {

constexpr std::string_view kPrefix = "/quizzes/";
constexpr std::string_view kSuffix = ".jpg";
// Two digits a byte: Save asks for 16 random bytes, and IsSavedName expects all 32 digits.
constexpr std::size_t kNameHexDigits = 32;

void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    // `write` may take fewer bytes than asked, so each round goes on from `done`.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) throw std::runtime_error("quiz images: write failed");
        done += static_cast<std::size_t>(n);
    }
}

// A name Save could have given: hex digits only, so no path can hide in it.
bool IsSavedName(std::string_view name) {
    if (name.size() != kNameHexDigits) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::string QuizImages::Save(const std::string& jpeg) {
    const std::filesystem::path folder = contentDir_ / "quizzes";
    std::filesystem::create_directories(folder);
    const std::string name = SecureRandom::Hex(kNameHexDigits / 2);
    const std::filesystem::path finalPath = folder / (name + std::string(kSuffix));
    const std::filesystem::path tempPath = folder / ("." + name + ".tmp");
    // O_EXCL makes the call fail if the name exists, so no other file is overwritten.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("quiz images: cannot create " + tempPath.string());
    try {
        WriteAll(fd, jpeg);
        // Flushed before the rename, or a crash could leave the final name on incomplete data.
        if (::fsync(fd) != 0) throw std::runtime_error("quiz images: fsync failed");
    } catch (const std::exception&) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        throw;
    }
    ::close(fd);
    std::filesystem::rename(tempPath, finalPath);
    return std::string(kPrefix) + name + std::string(kSuffix);
}

void QuizImages::Remove(const std::string& address) {
    std::string_view path = address;
    // An empty address stops here, so callers needn't test for a quiz without a picture.
    if (!path.starts_with(kPrefix) || !path.ends_with(kSuffix)) return;
    path.remove_prefix(kPrefix.size());
    path.remove_suffix(kSuffix.size());
    if (!IsSavedName(path)) return;
    std::error_code ec;
    std::filesystem::remove(contentDir_ / "quizzes" / (std::string(path) + std::string(kSuffix)),
                            ec);
}

}  // namespace server
