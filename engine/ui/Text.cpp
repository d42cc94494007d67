/*
 * Changes a text's string and layout settings, moving the layout revision only when a value really
 * differs, so that setting the same value again costs no new layout. Setters that limit their
 * input do so before comparing. Alignment is kept as separate horizontal and vertical parts and
 * turned into the nine-way anchor and back by index arithmetic. Loading goes through the same
 * setters, with the current values as fallbacks.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/assets/SceneFields.h"

namespace engine {

namespace {

// The order of both tables must match the IndexOf functions and the columns and rows of
// TextAnchor, or reading an alignment back would give another one.
constexpr HorizontalAlign kHorizontal[] = {HorizontalAlign::Left, HorizontalAlign::Center,
                                           HorizontalAlign::Right};
constexpr VerticalAlign kVertical[] = {VerticalAlign::Top, VerticalAlign::Middle,
                                       VerticalAlign::Bottom};

int IndexOf(HorizontalAlign align) {
    return align == HorizontalAlign::Left ? 0 : align == HorizontalAlign::Center ? 1 : 2;
}

int IndexOf(VerticalAlign align) {
    return align == VerticalAlign::Top ? 0 : align == VerticalAlign::Middle ? 1 : 2;
}

}  // namespace

void Text::SetText(std::string text) {
    // InputField writes its label on each refresh and relies on this check to leave an unchanged
    // text's layout alone.
    if (text == text_) return;
    text_ = std::move(text);
    MarkLayoutChanged();
}

void Text::SetFont(std::string font) {
    if (font == settings_.style.font) return;
    settings_.style.font = std::move(font);
    MarkLayoutChanged();
}

void Text::SetFontSize(int size) {
    // Limited before the comparison, so asking for 0 when the size is already 1 changes nothing.
    size = std::max(size, 1);
    if (size == settings_.style.size) return;
    settings_.style.size = size;
    MarkLayoutChanged();
}

TextAnchor Text::GetAlignment() const {
    // Three columns to a row: middle and right give 1 * 3 + 2 = 5, which is MiddleRight.
    return static_cast<TextAnchor>(IndexOf(settings_.verticalAlign) * 3 +
                                   IndexOf(settings_.horizontalAlign));
}

void Text::SetAlignment(TextAnchor alignment) {
    const int index = static_cast<int>(alignment);
    // The reverse of GetAlignment: LowerCenter is 7, so 7 % 3 = 1 picks Center and 7 / 3 = 2 picks
    // Bottom. The value must be one of the nine anchors, as the tables are read without a range
    // check.
    HorizontalAlign horizontal = kHorizontal[index % 3];
    VerticalAlign vertical = kVertical[index / 3];
    if (horizontal == settings_.horizontalAlign && vertical == settings_.verticalAlign) return;
    settings_.horizontalAlign = horizontal;
    settings_.verticalAlign = vertical;
    MarkLayoutChanged();
}

void Text::SetHorizontalOverflow(HorizontalOverflow overflow) {
    if (overflow == settings_.horizontalOverflow) return;
    settings_.horizontalOverflow = overflow;
    MarkLayoutChanged();
}

void Text::SetVerticalOverflow(VerticalOverflow overflow) {
    if (overflow == settings_.verticalOverflow) return;
    settings_.verticalOverflow = overflow;
    MarkLayoutChanged();
}

void Text::SetBestFit(bool bestFit) {
    if (bestFit == settings_.bestFit) return;
    settings_.bestFit = bestFit;
    MarkLayoutChanged();
}

void Text::SetBestFitSizes(int minSize, int maxSize) {
    minSize = std::max(minSize, 1);
    // Uses the minimum already limited above, and the maximum is the one that gives way: (20, 10)
    // becomes 20..20, and (0, -5) becomes 1..1.
    maxSize = std::max(maxSize, minSize);
    if (minSize == settings_.bestFitMin && maxSize == settings_.bestFitMax) return;
    settings_.bestFitMin = minSize;
    settings_.bestFitMax = maxSize;
    MarkLayoutChanged();
}

void Text::SetLineSpacing(float lineSpacing) {
    if (lineSpacing == settings_.lineSpacing) return;
    settings_.lineSpacing = lineSpacing;
    MarkLayoutChanged();
}

void Text::SetRichText(bool richText) {
    if (richText == richText_) return;
    // Kept beside the TextSettings rather than in them, so code that reads only GetSettings() does
    // not see it; the layout revision still moves.
    richText_ = richText;
    MarkLayoutChanged();
}

void Text::SetFormula(bool formula) {
    if (formula == settings_.formula) return;
    settings_.formula = formula;
    MarkLayoutChanged();
}

void Text::LoadFields(const SceneFields& fields) {
    Graphic::LoadFields(fields);
    SetText(fields.GetString("text", text_));
    SetFont(fields.GetFont("font", settings_.style.font));
    SetFontSize(fields.GetInt("fontSize", settings_.style.size));
    SetAlignment(fields.GetEnum("alignment", GetAlignment(),
                                {{"UpperLeft", TextAnchor::UpperLeft},
                                 {"UpperCenter", TextAnchor::UpperCenter},
                                 {"UpperRight", TextAnchor::UpperRight},
                                 {"MiddleLeft", TextAnchor::MiddleLeft},
                                 {"MiddleCenter", TextAnchor::MiddleCenter},
                                 {"MiddleRight", TextAnchor::MiddleRight},
                                 {"LowerLeft", TextAnchor::LowerLeft},
                                 {"LowerCenter", TextAnchor::LowerCenter},
                                 {"LowerRight", TextAnchor::LowerRight}}));
    SetHorizontalOverflow(fields.GetEnum(
        "horizontalOverflow", settings_.horizontalOverflow,
        {{"Wrap", HorizontalOverflow::Wrap}, {"Overflow", HorizontalOverflow::Overflow}}));
    SetVerticalOverflow(fields.GetEnum(
        "verticalOverflow", settings_.verticalOverflow,
        {{"Truncate", VerticalOverflow::Truncate}, {"Overflow", VerticalOverflow::Overflow}}));
    SetBestFit(fields.GetBool("bestFit", settings_.bestFit));
    // Both sizes go in one call because the maximum depends on the minimum: over a present range
    // of 10..40, a scene that gives only a minimum of 50 ends at 50..50.
    SetBestFitSizes(fields.GetInt("bestFitMinSize", settings_.bestFitMin),
                    fields.GetInt("bestFitMaxSize", settings_.bestFitMax));
    SetLineSpacing(fields.GetFloat("lineSpacing", settings_.lineSpacing));
    SetRichText(fields.GetBool("richText", richText_));
    SetFormula(fields.GetBool("formula", settings_.formula));
}

}  // namespace engine
