/*
 * Writes each message to a hidden temporary file, syncs it and renames it to its final name, so
 * whoever reads the folder by the ".eml" names meets only finished messages.
 */
#include "server/functions/MailOutbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "server/util/SecureRandom.h"

namespace server {

namespace {
void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped: 100 bytes
    // with 60 taken leaves 40 for the next round.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) throw std::runtime_error("mail outbox: write failed");
        done += static_cast<std::size_t>(n);
    }
}
}  // namespace

std::filesystem::path MailOutbox::Send(const std::string& to, const std::string& subject,
                                       const std::string& body, int64_t nowMs) {
    std::filesystem::create_directories(folder_);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const std::string name = std::to_string(nowMs) + "-" + SecureRandom::Hex(4) + ".eml";
    const std::filesystem::path finalPath = folder_ / name;
    const std::filesystem::path tempPath = folder_ / ("." + name + ".tmp");
    // O_EXCL makes an existing file of that name an error instead of overwriting it, and 0600
    // keeps others out from the moment of creation.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("mail outbox: cannot create " + tempPath.string());
    try {
        WriteAll(fd, "To: " + to + "\nSubject: " + subject +
                         "\nContent-Type: text/plain; charset=utf-8\n\n" + body + "\n");
        if (::fsync(fd) != 0) throw std::runtime_error("mail outbox: fsync failed");
    } catch (...) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        // The temporary file is already removed, so the caller gets the error and no half-written
        // message stays behind.
        throw;
    }
    ::close(fd);
    std::filesystem::rename(tempPath, finalPath);
    return finalPath;
}

}  // namespace server
