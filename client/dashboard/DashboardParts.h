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
// The height of an object's rectangle, and setting it.
float Height(engine::GameObject* object);
void SetHeight(engine::GameObject* object, float height);
// Lays out the stack on `object`, if it has one.
void LayOut(engine::GameObject* object);
// Makes the button at `path` run `action` (and only that) when tapped.
void OnClick(engine::GameObject* root, const std::string& path, std::function<void()> action);

}  // namespace vorn::dashboard_parts
