#pragma once

#include <functional>
#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vorn::dashboard_parts {

// The object at `path` below `root` ("" is `root` itself), or null.
engine::GameObject* Find(engine::GameObject* root, const std::string& path);
// The text element at `path`, or null.
engine::Text* TextAt(engine::GameObject* root, const std::string& path);
void Show(engine::GameObject* object, bool shown);
// Makes the button at `path` run `action` (and only that) when tapped.
void OnClick(engine::GameObject* root, const std::string& path, std::function<void()> action);

}  // namespace vorn::dashboard_parts
