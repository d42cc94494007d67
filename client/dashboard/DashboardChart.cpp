/*
 * Draws a row of vertical bars by building child objects under the component's own rectangle.
 * SetBars keeps a copy of its input, removes the children of the previous call and adds four per
 * bar: a pale full-height track, the coloured bar over it, a count and a label. Positions come
 * from the rectangle's size at that moment, so it needs its final size before SetBars runs.
 */
#include "client/dashboard/DashboardChart.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr engine::Color kBarColor{0.4f, 0.64f, 0.23f, 1.f};
constexpr engine::Color kTrackColor{0.09f, 0.12f, 0.2f, 0.08f};
constexpr engine::Color kLabelColor{0.09f, 0.12f, 0.2f, 1.f};

// A child rectangle anchored at the chart's bottom left.
engine::GameObject* AddRect(engine::GameObject* parent, const std::string& name, float x, float y,
                            float width, float height) {
    engine::GameObject* object = parent->CreateChild(name);
    auto* rect = object->GetTransform();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({x, y});
    rect->SetSizeDelta({width, height});
    return object;
}

void AddBox(engine::GameObject* object, engine::Color color) {
    auto* image = object->AddComponent<engine::Image>();
    image->SetSprite(engine::Assets::GetSprite("defaults/white"));
    image->SetColor(color);
    image->SetRaycastTarget(false);
}

void AddLabel(engine::GameObject* object, const std::string& text, int size) {
    auto* label = object->AddComponent<engine::Text>();
    label->SetFont("NotoSans-Bold");
    label->SetFontSize(size);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(kLabelColor);
    label->SetRaycastTarget(false);
    label->SetText(text);
}

}  // namespace

DashboardChart::~DashboardChart() = default;

void DashboardChart::RegisterTypes() {
    engine::ComponentRegistry::Register<DashboardChart>();
}

void DashboardChart::Clear() {
    engine::GameObject* self = GetGameObject();
    for (engine::GameObject* child : self->GetChildren()) {
        // Hidden first, so an old bar stays off the screen whether or not Destroy removes it at
        // once.
        child->SetActive(false);
        engine::Object::Destroy(child);
    }
}

void DashboardChart::SetBars(const std::vector<Bar>& bars) {
    bars_ = bars;
    Clear();
    // Leaving here on empty input also keeps the column width from being divided by zero; the
    // chart is then blank.
    if (bars.empty()) return;
    engine::GameObject* self = GetGameObject();
    const engine::Rect area = self->GetTransform()->GetRect();
    const float column = area.width / static_cast<float>(bars.size());
    const float barWidth = column * kBarWidthShare;
    // The count above the tallest bar needs a label's height too.
    const float track = std::max(0.f, area.height - 2.f * kLabelHeight);
    // Narrow columns (a journey's 18 phases) take smaller labels.
    const int countSize = column < 60.f ? 18 : 26;
    const int labelSize = column < 60.f ? 18 : 24;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const float x = column * static_cast<float>(i) + (column - barWidth) / 2.f;
        // Clamped so that a share outside 0 to 1 cannot push the bar beyond its track or below its
        // foot.
        const float share = std::clamp(bars[i].share, 0.f, 1.f);
        const std::string n = std::to_string(i);
        AddBox(AddRect(self, "track (" + n + ")", x, kLabelHeight, barWidth, track), kTrackColor);
        AddBox(AddRect(self, "bar (" + n + ")", x, kLabelHeight, barWidth, track * share),
               kBarColor);
        // Starting 0.2 column left of the bar and adding 0.4 to its 0.6 makes the text box exactly
        // one column wide, so neighbouring boxes meet without overlapping.
        AddLabel(AddRect(self, "count (" + n + ")", x - column * 0.2f, kLabelHeight + track * share,
                         barWidth + column * 0.4f, kLabelHeight),
                 bars[i].count, countSize);
        AddLabel(AddRect(self, "label (" + n + ")", x - column * 0.2f, 0, barWidth + column * 0.4f,
                         kLabelHeight),
                 bars[i].label, labelSize);
    }
}

}  // namespace vorn
