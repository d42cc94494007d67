#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// One thing a scene file gets wrong.
struct SceneIssue {
    enum class Severity { Warning, Error };

    Severity severity = Severity::Error;
    std::string file;
    std::string objectPath;
    std::string message;

    // "error: file: object: message".
    std::string ToString() const;
};

// What a scene check found, in the order found. Rules report against a built
// object; the list knows which file each object was written in.
class SceneIssues {
  public:
    void Add(SceneIssue issue);
    void Error(std::string file, std::string objectPath, std::string message);
    void Warning(std::string file, std::string objectPath, std::string message);
    // For rules: the object's path and the file that wrote it.
    void Error(const GameObject& object, std::string message);
    void Warning(const GameObject& object, std::string message);

    const std::vector<SceneIssue>& GetAll() const { return issues_; }
    bool IsEmpty() const { return issues_.empty(); }
    bool HasErrors() const;
    std::size_t GetErrorCount() const;
    // One issue per line.
    std::string ToString() const;

    // With a list: adds the issue to it. Without (loading): throws a
    // SceneError for an error, logs a warning.
    static void Report(SceneIssues* collect, SceneIssue issue);

    // Set by the check while rules run.
    void SetFileLookup(std::function<std::string(const GameObject&)> lookup) {
        fileOf_ = std::move(lookup);
    }

  private:
    std::vector<SceneIssue> issues_;
    std::function<std::string(const GameObject&)> fileOf_;
};

}  // namespace engine
