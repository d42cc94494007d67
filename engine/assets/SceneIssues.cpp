/*
 * Turns scene problems into list entries, or acts on one at once when there is no list. The
 * overloads taking an object work out its file and path, then go through the text overloads to
 * Add, so issues stay in the order they were reported. SceneError::Format words both the list's
 * text and the logged warnings.
 */
#include "engine/assets/SceneIssues.h"

#include <algorithm>

#include "engine/assets/SceneError.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::string SceneIssue::ToString() const {
    return std::string(severity == Severity::Error ? "error: " : "warning: ") +
           SceneError::Format(file, objectPath, message);
}

void SceneIssues::Add(SceneIssue issue) {
    issues_.push_back(std::move(issue));
}

void SceneIssues::Error(std::string file, std::string objectPath, std::string message) {
    Add({SceneIssue::Severity::Error, std::move(file), std::move(objectPath), std::move(message)});
}

void SceneIssues::Warning(std::string file, std::string objectPath, std::string message) {
    Add({SceneIssue::Severity::Warning, std::move(file), std::move(objectPath),
         std::move(message)});
}

// With no lookup set the file stays empty; calling an empty std::function would throw
// std::bad_function_call instead.
void SceneIssues::Error(const GameObject& object, std::string message) {
    Error(fileOf_ ? fileOf_(object) : std::string(), object.GetPath(), std::move(message));
}

void SceneIssues::Warning(const GameObject& object, std::string message) {
    Warning(fileOf_ ? fileOf_(object) : std::string(), object.GetPath(), std::move(message));
}

// With a list, an error is stored and control returns to the caller, which must then skip the bad
// part itself. Without one, an error leaves by exception and the code after the call is not
// reached.
void SceneIssues::Report(SceneIssues* collect, SceneIssue issue) {
    if (collect) {
        collect->Add(std::move(issue));
    } else if (issue.severity == SceneIssue::Severity::Error) {
        throw SceneError(std::move(issue.file), std::move(issue.objectPath),
                         std::move(issue.message));
    } else {
        Log::Warning(SceneError::Format(issue.file, issue.objectPath, issue.message));
    }
}

bool SceneIssues::HasErrors() const {
    return GetErrorCount() > 0;
}

std::size_t SceneIssues::GetErrorCount() const {
    return static_cast<std::size_t>(
        std::count_if(issues_.begin(), issues_.end(),
                      [](const auto& i) { return i.severity == SceneIssue::Severity::Error; }));
}

std::string SceneIssues::ToString() const {
    std::string text;
    for (const auto& issue : issues_) {
        text += issue.ToString();
        text += '\n';
    }
    return text;
}

}  // namespace engine
