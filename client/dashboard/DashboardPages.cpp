/*
 * Fills a list in pages, each further page being requested with a button at the list's end. Fill
 * stores the request in a shared Paging and adds the first page; the button's action holds that
 * state and calls NextPage again until the entries run out. The list is held weakly, so a tap
 * after its destruction adds nothing.
 */
#include "client/dashboard/DashboardPages.h"

#include <algorithm>
#include <string>
#include <utility>

#include "client/dashboard/DashboardParts.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/Text.h"

namespace vorn::dashboard_pages {

namespace {

struct Paging {
    engine::WeakRef<engine::GameObject> list;
    std::size_t count = 0;
    std::size_t shown = 0;
    std::shared_ptr<const engine::SceneTemplate> more;
    std::function<void(std::size_t)> add;
    std::function<void()> relayout;
};

void NextPage(const std::shared_ptr<Paging>& paging) {
    engine::GameObject* list = paging->list.Get();
    if (!list) return;
    const std::size_t end = std::min(paging->count, paging->shown + kPage);
    // Counts up shown as it goes, so the next call resumes here: 120 entries come as 50, 50 and
    // 20, with buttons saying 70 and then 20.
    for (; paging->shown < end; ++paging->shown) paging->add(paging->shown);
    if (paging->shown >= paging->count) return;
    if (!paging->more) {
        engine::Log::Error("Dashboard: no template for the next page of " + list->GetName());
        return;
    }
    engine::GameObject* button = engine::SceneLoader::Instantiate(paging->more, list);
    if (!button) return;
    if (engine::Text* label = dashboard_parts::TextAt(button, "label")) {
        label->SetText("Ver mais (" + std::to_string(paging->count - paging->shown) + ")");
    }
    engine::WeakRef<engine::GameObject> self(button);
    dashboard_parts::OnClick(button, "", [paging, self] {
        if (engine::GameObject* b = self.Get()) {
            // The used button goes before the next page is added, so the entries continue without
            // a gap and a new button, if needed, comes last.
            b->SetActive(false);
            engine::Object::Destroy(b);
        }
        NextPage(paging);
        if (paging->relayout) paging->relayout();
    });
}

}  // namespace

void Fill(engine::GameObject* list, std::size_t count,
          std::shared_ptr<const engine::SceneTemplate> more, std::function<void(std::size_t)> add,
          std::function<void()> relayout) {
    if (!list || !add) return;
    auto paging = std::make_shared<Paging>();
    paging->list = list;
    paging->count = count;
    paging->more = std::move(more);
    paging->add = std::move(add);
    paging->relayout = std::move(relayout);
    // The first page runs without relayout, so the caller lays out the list itself after Fill
    // returns.
    NextPage(paging);
}

}  // namespace vorn::dashboard_pages
