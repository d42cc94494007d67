#pragma once

#include <string>
#include <string_view>

#include "engine/text/MathBox.h"
#include "engine/text/MathNode.h"
#include "engine/text/TextStyle.h"

namespace engine {

// Lays a parsed formula out as a box tree, in the style of TeX's rules made
// small: symbols in the math font, \text{} in the text font, scripts at 70 %
// (and 50 % below that), fractions with a rule on the math axis, radicals
// drawn as strokes that follow their radicand, and parentheses that stretch
// around taller contents. The root is set in display style: a fraction's
// parts keep the size of the text around them.
class MathTypesetter {
  public:
    explicit MathTypesetter(const TextStyle& style);

    MathBox Typeset(const MathNode& root) const;
    // Parses and typesets the markup between \( and \).
    MathBox Typeset(std::string_view math) const;

    // The font measures the layout uses, in pixels at `size`.
    float Axis(int size) const;
    float RuleThickness(int size) const;
    float XHeight(int size) const;
    // The pixel size of a script level: 0 the text's, 1 scripts, 2 scripts
    // of scripts.
    int SizeAt(int level) const;

  private:
    // Where a stretched fence must reach, around the math axis.
    struct FenceTarget {
        float ascent = 0.f;
        float descent = 0.f;
    };

    MathBox Layout(const MathNode& node, int level, bool display,
                   const FenceTarget* fence = nullptr) const;
    MathBox LayoutRow(const MathNode& node, int level, bool display) const;
    MathBox LayoutSymbol(const MathNode& node, int level, const FenceTarget* fence) const;
    MathBox LayoutFraction(const MathNode& node, int level, bool display) const;
    MathBox LayoutScripts(const MathNode& node, int level, bool display,
                          const FenceTarget* fence) const;
    MathBox LayoutRadical(const MathNode& node, int level, bool display) const;
    MathBox Glyphs(std::string_view text, const std::string& font, int size) const;

    std::string textFont_;
    std::string mathFont_;
    int size_ = 0;
};

}  // namespace engine
