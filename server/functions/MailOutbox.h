#pragma once

#include <filesystem>
#include <string>

namespace server {

// Stands in for a mail server: each message is written as one file in the
// data folder's "outbox" (readable by the server's user only), where the
// operator picks it up. Keeps secrets such as reset codes out of the log.
class MailOutbox {
  public:
    explicit MailOutbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Returns the file written. The file appears whole (written aside, then renamed).
    std::filesystem::path Send(const std::string& to, const std::string& subject,
                               const std::string& body, int64_t nowMs);
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

}  // namespace server
