#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "server/store/Database.h"

namespace server {

// Pictures users chose for their profile, kept as files of the content
// folder under "thumbs/" (served as "/resources/thumbs/<file>"). Each new
// picture gets a new random name, so devices never show a stale copy; the
// user's previous file is removed.
class ProfilePicture {
  public:
    static constexpr const char* kFolder = "thumbs";
    // New pictures one account may store in kWindowMs.
    static constexpr int kPerWindow = 10;
    static constexpr int64_t kWindowMs = 60 * 60 * 1000;

    // Refuses with TOOMANYREQUESTS when the user stored kPerWindow pictures
    // in the last kWindowMs; otherwise counts this one.
    static void CountUpload(Database& db, int64_t userId, int64_t nowMs);

    // Writes `jpeg` as a new file for `userId` (whole: written aside, then
    // renamed) and returns its resource path ("/thumbs/<file>"). `previous`
    // is the user's current thumbnail; when it names a file of this user in
    // the folder, that file goes.
    static std::string Store(const std::filesystem::path& contentDir, int64_t userId,
                             const std::string& jpeg, const std::string& previous);
    // Whether `path` is a resource path Store made for `userId`.
    static bool IsOwn(const std::string& path, int64_t userId);
};

}  // namespace server
