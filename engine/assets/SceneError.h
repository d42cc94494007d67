#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A scene or prefab file that cannot be loaded as written. The message names
// the file, the object (its path from the top of the scene) and what is
// wrong: "scenes/screens/Home.json: Canvas/Home/Title: unknown component
// type \"Txt\"".
class SceneError : public std::runtime_error {
  public:
    SceneError(std::string file, std::string objectPath, std::string detail);

    const std::string& GetFile() const { return file_; }
    // Empty when the fault is not in one object (a file that is not JSON).
    const std::string& GetObjectPath() const { return objectPath_; }
    const std::string& GetDetail() const { return detail_; }

    // "file: object: detail", the object left out when empty.
    static std::string Format(const std::string& file, const std::string& objectPath,
                              const std::string& detail);

  private:
    std::string file_;
    std::string objectPath_;
    std::string detail_;
};

}  // namespace engine
