#pragma once

#include <cstdint>
#include <string>

#include "engine/text/TextSettings.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Where the text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A text's state: the string and every setting that decides its layout, as
// the text layer's TextSettings. Measuring and drawing are the text layer's;
// they compare GetLayoutRevision() (moved by the text and by layout
// settings) or GetRevision() (also by the colour) with what they computed
// last, so nothing is laid out again until something changed.
class Text : public Graphic {
    VORN_COMPONENT(Text, Graphic)

  public:
    Text() = default;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);

    const std::string& GetFont() const { return settings_.style.font; }
    void SetFont(std::string font);
    int GetFontSize() const { return settings_.style.size; }
    // At least 1.
    void SetFontSize(int size);
    TextAnchor GetAlignment() const;
    void SetAlignment(TextAnchor alignment);
    HorizontalOverflow GetHorizontalOverflow() const { return settings_.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalOverflow overflow);
    VerticalOverflow GetVerticalOverflow() const { return settings_.verticalOverflow; }
    void SetVerticalOverflow(VerticalOverflow overflow);
    // Best fit: the largest size in min..max at which the text fits.
    bool IsBestFit() const { return settings_.bestFit; }
    void SetBestFit(bool bestFit);
    int GetBestFitMinSize() const { return settings_.bestFitMin; }
    int GetBestFitMaxSize() const { return settings_.bestFitMax; }
    // min at least 1, max at least min.
    void SetBestFitSizes(int minSize, int maxSize);
    float GetLineSpacing() const { return settings_.lineSpacing; }
    void SetLineSpacing(float lineSpacing);
    // Markup tags (<b>, <color=...>) are read as styling, not shown.
    bool IsRichText() const { return richText_; }
    void SetRichText(bool richText);
    // Mathematics between \( and \) is typeset.
    bool IsFormula() const { return settings_.formula; }
    void SetFormula(bool formula);

    // Everything besides the string and the rectangle that decides the layout.
    const TextSettings& GetSettings() const { return settings_; }
    // Moves when the string or a layout setting changes (not the colour).
    std::uint64_t GetLayoutRevision() const { return layoutRevision_; }

    // Graphic fields, and "text", "font", "fontSize", "alignment"
    // (UpperLeft ... LowerRight), "horizontalOverflow" (Wrap, Overflow),
    // "verticalOverflow" (Truncate, Overflow), "bestFit", "bestFitMinSize",
    // "bestFitMaxSize", "lineSpacing", "richText", "formula".
    void LoadFields(const SceneFields& fields);

  private:
    void MarkLayoutChanged() {
        ++layoutRevision_;
        MarkChanged();
    }

    std::string text_;
    TextSettings settings_;
    bool richText_ = true;
    std::uint64_t layoutRevision_ = 0;
};

}  // namespace engine
