#pragma once

#include <string>
#include <vector>

#include "client/ui/BaseUI.h"

namespace vorn {

// A bar chart of the right answers per question: one bar per question, its
// height the share of the participants who got it right, with the count
// above it and the question's number below. The bars are plain images the
// renderer fills, built as children of the chart's rectangle.
class DashboardChart : public BaseUI {
    VORN_COMPONENT(DashboardChart, BaseUI)

  public:
    static constexpr float kLabelHeight = 40.f;
    static constexpr float kBarWidthShare = 0.6f;  // of each question's column

    DashboardChart() = default;
    ~DashboardChart() override;

    struct Bar {
        float share = 0.f;  // of the track, from 0 to 1
        std::string count;  // above the bar
        std::string label;  // below it
    };

    void SetBars(const std::vector<Bar>& bars);
    const std::vector<Bar>& bars() const { return bars_; }

    static void RegisterTypes();

  private:
    void Clear();

    std::vector<Bar> bars_;
};

}  // namespace vorn
