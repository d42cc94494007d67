#pragma once

#include <filesystem>
#include <string>

namespace server {

// Cover pictures of quizzes, kept as files of the content folder's
// "quizzes" folder under random names and served from "/resources".
class QuizImages {
  public:
    explicit QuizImages(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

    // Writes the JPEG (to a temporary name, flushed, then renamed) and
    // returns its resource path, "/quizzes/<32 hex digits>.jpg".
    std::string Save(const std::string& jpeg);
    // Removes the file of a path Save gave; anything else is left alone.
    void Remove(const std::string& address);

  private:
    std::filesystem::path contentDir_;
};

}  // namespace server
