#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace engine {
class GameObject;
class SceneTemplate;
}  // namespace engine

namespace vorn::dashboard_pages {

// Entries added to a list at a time. A quiz may have thousands of
// participants; building and drawing them all at once stalls the phone.
inline constexpr std::size_t kPage = 50;

// Adds the entries [0, count) of `list` a page at a time: `add(i)` builds
// entry i at the end of the list; while entries remain, a button from
// `more` ("Ver mais (N)") follows the last one and adds the next page.
// `relayout` runs after each page after the first.
void Fill(engine::GameObject* list, std::size_t count,
          std::shared_ptr<const engine::SceneTemplate> more, std::function<void(std::size_t)> add,
          std::function<void()> relayout);

}  // namespace vorn::dashboard_pages
