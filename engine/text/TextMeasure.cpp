/*
 * Answers size questions by running the layouter's own measuring at the style's size, so the
 * numbers come from the same line breaking as the layout.
 */
#include "engine/text/TextMeasure.h"

#include "engine/text/LineBreaker.h"
#include "engine/text/TextLayouter.h"

namespace engine {

float TextMeasure::PreferredWidth(std::string_view text, const TextSettings& settings) {
    return TextLayouter::MeasureAt(text, settings, settings.style.size, LineBreaker::kUnlimited)
        .width;
}

float TextMeasure::PreferredHeight(std::string_view text, const TextSettings& settings,
                                   float width) {
    // Must match the limit the layouter picks for placing, or the height would count different
    // line breaks.
    const float maxWidth =
        settings.horizontalOverflow == HorizontalOverflow::Wrap ? width : LineBreaker::kUnlimited;
    return TextLayouter::MeasureAt(text, settings, settings.style.size, maxWidth).height;
}

float TextMeasure::LineHeight(const TextSettings& settings) {
    return TextLayouter::LineHeight(settings, settings.style.size);
}

}  // namespace engine
