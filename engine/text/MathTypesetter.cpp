/*
 * Lays out a MathNode tree as a tree of MathBox objects by recursion through Layout, which picks a
 * method for each kind of node. A method lays out its children first, reads their widths, ascents
 * and descents, and then places them relative to its own origin on the baseline, with y growing
 * upwards. The level selects one of three sizes, and display tells whether a fraction keeps its
 * parts at full size. Rows take a second pass that lays fences out again once the height between
 * them is known. Font metrics supply the axis, rule thickness and x-height behind the proportions.
 */
#include "engine/text/MathTypesetter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/MathParser.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// Room between neighbouring atoms in eighteenths of an em: 3 thin, 4 medium,
// 5 thick; negative entries apply at the text's own size only, not in
// scripts (TeX's table without its "inner" atoms).
constexpr int kSpacing[7][7] = {
    //  Ord Op  Bin Rel Open Close Punct
    {0, 3, -4, -5, 0, 0, 0},      // Ord
    {3, 3, 0, -5, 0, 0, 0},       // Op
    {-4, -4, 0, 0, -4, 0, 0},     // Bin
    {-5, -5, 0, 0, -5, 0, 0},     // Rel
    {0, 0, 0, 0, 0, 0, 0},        // Open
    {0, 3, -4, -5, 0, 0, 0},      // Close
    {-3, -3, 0, -3, -3, -3, -3},  // Punct
};

// The enum values index the table, so the order of MathClass and of the rows and columns must
// agree. Ordinary before Relation is -5: at size 36 that is 5 / 18 * 36 = 10 at level 0 and
// nothing in scripts. A positive 3, as before an Operator, stays at every level.
float Spacing(MathClass left, MathClass right, int level, int size) {
    const int entry = kSpacing[static_cast<int>(left)][static_cast<int>(right)];
    if (entry < 0 && level > 0) return 0.f;
    return std::abs(entry) / 18.f * size;
}

// Groups, fractions, radicals and words space as Ordinary whatever they contain, so "{=}" loses
// the room of a relation. The exception is a Row marked Operator, which comes from \operatorname.
MathClass ClassOf(const MathNode& node) {
    switch (node.kind) {
        case MathNode::Kind::Symbol:
        case MathNode::Kind::Scripts:
            return node.mathClass;
        case MathNode::Kind::Row:
            return node.mathClass == MathClass::Operator ? MathClass::Operator
                                                         : MathClass::Ordinary;
        default:
            return MathClass::Ordinary;
    }
}

// A binary sign with nothing to combine on one side is an ordinary sign:
// the minus of "-3", the plus of "(+2)".
std::vector<MathClass> EffectiveClasses(const std::vector<const MathNode*>& atoms) {
    std::vector<MathClass> classes;
    classes.reserve(atoms.size());
    for (const MathNode* atom : atoms) classes.push_back(ClassOf(*atom));
    // Goes left to right, so the left neighbour is already resolved while the right one is looked
    // up raw. In "a--b" the first minus stays Binary, and the second, coming after a Binary, turns
    // Ordinary.
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (classes[i] != MathClass::Binary) continue;
        // The start of a row counts as a Binary, which is what makes a leading sign Ordinary.
        const MathClass before = i == 0 ? MathClass::Binary : classes[i - 1];
        const bool noLeft = before == MathClass::Binary || before == MathClass::Operator ||
                            before == MathClass::Relation || before == MathClass::Open ||
                            before == MathClass::Punctuation;
        const MathClass after = i + 1 < classes.size() ? ClassOf(*atoms[i + 1]) : MathClass::Close;
        const bool noRight = i + 1 == classes.size() || after == MathClass::Relation ||
                             after == MathClass::Close || after == MathClass::Punctuation;
        if (noLeft || noRight) classes[i] = MathClass::Ordinary;
    }
    return classes;
}

// Moves the contents within the box and leaves the box's own position alone. Ascent and descent
// change by opposite amounts, so their sum is kept. Children need just their y changed, because
// what they hold is relative to them.
void Shift(MathBox& box, float dy) {
    for (BoxGlyph& glyph : box.glyphs) glyph.y += dy;
    for (BoxRule& rule : box.rules) rule.y += dy;
    for (BoxStroke& stroke : box.strokes) stroke.y0 += dy, stroke.y1 += dy;
    for (MathBox& child : box.children) child.y += dy;
    box.ascent += dy;
    box.descent -= dy;
}

// The position is in the parent's coordinates; the box's contents are not touched.
MathBox Place(MathBox box, MathBox::Role role, float x, float y) {
    box.role = role;
    box.x = x;
    box.y = y;
    return box;
}

}  // namespace

MathTypesetter::MathTypesetter(const TextStyle& style)
    : textFont_(style.font),
      size_(std::clamp(style.size, FontLibrary::kMinSize, FontLibrary::kMaxSize)) {
    mathFont_ = style.mathFont;
    // The order is the style's math font, then the fallback of the text font, then the text font
    // itself, each tried when the one before is empty.
    if (mathFont_.empty()) mathFont_ = FontLibrary::GetFallback(style.font);
    if (mathFont_.empty()) mathFont_ = style.font;
}

// With a base size of 20 the levels give 20, 14 and 10, unless kMinSize is larger. Levels past 2
// use the last scale.
int MathTypesetter::SizeAt(int level) const {
    static constexpr float kScale[] = {1.f, 0.7f, 0.5f};
    const float scale = kScale[std::clamp(level, 0, 2)];
    return std::max(FontLibrary::kMinSize, static_cast<int>(std::lround(size_ * scale)));
}

float MathTypesetter::Axis(int size) const {
    // The middle of the minus sign, so that fraction rules line up with "−"
    // and "=".
    const Font* font = FontLibrary::Resolve(mathFont_, size, U'−');
    // Resolve may hand back a font that lacks the glyph, so the glyph is checked as well before
    // its metrics are used.
    if (!font || !font->HasGlyph(U'−')) return 0.25f * size;
    const GlyphMetrics& m = font->GetMetrics(U'−');
    // A minus reaching from 5 to 7 above the baseline puts the axis at 6.
    return 0.5f * (m.minY + m.maxY);
}

float MathTypesetter::RuleThickness(int size) const {
    const Font* font = FontLibrary::Resolve(mathFont_, size, U'−');
    if (!font || !font->HasGlyph(U'−')) return std::max(1.f, std::round(0.06f * size));
    const GlyphMetrics& m = font->GetMetrics(U'−');
    // The height of the minus sign's ink, so fraction and radical bars match it; never below 1, or
    // the bars could vanish.
    return static_cast<float>(std::max(1, m.maxY - m.minY));
}

float MathTypesetter::XHeight(int size) const {
    const Font* font = FontLibrary::Resolve(mathFont_, size, U'x');
    if (!font) return 0.5f * size;
    return static_cast<float>(font->GetMetrics(U'x').maxY);
}

// Level 0 and display true give the outermost formula full size and full-size fraction parts.
MathBox MathTypesetter::Typeset(const MathNode& root) const {
    return Layout(root, 0, true);
}

MathBox MathTypesetter::Typeset(std::string_view math) const {
    return Typeset(MathParser::Parse(math));
}

// Sets the text on one baseline, resolving a font for each character. The glyphs keep pointers to
// those fonts, so the fonts must outlive the box.
MathBox MathTypesetter::Glyphs(std::string_view text, const std::string& font, int size) const {
    MathBox box;
    box.kind = MathBox::Kind::Glyphs;
    box.size = size;
    float x = 0.f;
    const Font* previous = nullptr;
    char32_t previousCodepoint = 0;
    bool inked = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = Utf8::Next(text, pos);
        const Font* f = FontLibrary::Resolve(font, size, c);
        if (!f) continue;
        // Kerning applies between two glyphs of the same font; across a change of font the pair
        // would mean nothing.
        if (f == previous) x += static_cast<float>(f->GetKerning(previousCodepoint, c));
        const GlyphMetrics& m = f->GetMetrics(c);
        box.glyphs.push_back({f, c, x, 0.f, 1.f});
        // Blank glyphs advance x but leave the extents alone.
        if (m.maxX > m.minX && m.maxY > m.minY) {
            // The first inked glyph replaces the initial 0 instead of being compared with it. A
            // minus from 5 to 7 gets ascent 7 and descent -5; a plain maximum with 0 would stretch
            // its box down to the baseline.
            box.ascent = inked ? std::max(box.ascent, float(m.maxY)) : float(m.maxY);
            box.descent = inked ? std::max(box.descent, float(-m.minY)) : float(-m.minY);
            inked = true;
        }
        x += static_cast<float>(m.advance);
        previous = f;
        previousCodepoint = c;
    }
    box.width = x;
    return box;
}

// The fence target reaches symbols and scripted atoms; other kinds ignore it and come out at their
// natural height.
MathBox MathTypesetter::Layout(const MathNode& node, int level, bool display,
                               const FenceTarget* fence) const {
    switch (node.kind) {
        case MathNode::Kind::Row:
            return LayoutRow(node, level, display);
        case MathNode::Kind::Symbol:
            return LayoutSymbol(node, level, fence);
        case MathNode::Kind::Text:
            return Glyphs(node.text, textFont_, SizeAt(level));
        case MathNode::Kind::Fraction:
            return LayoutFraction(node, level, display);
        case MathNode::Kind::Scripts:
            return LayoutScripts(node, level, display, fence);
        case MathNode::Kind::Radical:
            return LayoutRadical(node, level, display);
        case MathNode::Kind::Space: {
            MathBox box;
            box.kind = MathBox::Kind::Space;
            box.size = SizeAt(level);
            box.width = node.space * static_cast<float>(box.size);
            return box;
        }
    }
    return {};
}

MathBox MathTypesetter::LayoutSymbol(const MathNode& node, int level,
                                     const FenceTarget* fence) const {
    const int size = SizeAt(level);
    const std::string& font = node.textFont ? textFont_ : mathFont_;
    if (node.large) {
        // Big operators: larger than the text and centred on the axis.
        const int bigSize = static_cast<int>(std::lround(size * (level == 0 ? 1.4f : 1.2f)));
        MathBox box = Glyphs(node.text, font, bigSize);
        // The box reports the nominal size, not the enlarged one used for its glyphs.
        box.size = size;
        // The ink's middle is half of ascent minus descent. With ascent 22, descent 6 and axis 6
        // the middle is 8, so the box moves by -2 to ascent 20 and descent 8.
        Shift(box, Axis(size) - 0.5f * (box.ascent - box.descent));
        return box;
    }
    MathBox box = Glyphs(node.text, font, size);
    // Just a single glyph is stretched; the empty symbol of "\left." has none and passes through.
    if (fence && box.glyphs.size() == 1) {
        BoxGlyph& glyph = box.glyphs.front();
        const GlyphMetrics& m = glyph.font->GetMetrics(glyph.codepoint);
        const float natural = static_cast<float>(m.maxY - m.minY);
        const float wanted = fence->ascent + fence->descent;
        if (natural > 0.f && wanted > natural) {
            glyph.scaleY = wanted / natural;
            // Puts the scaled top at the target ascent. With ink from -4 to 16 and a target of 26
            // above and 14 below, the scale is 40 / 20 = 2 and y is 26 - 32 = -6, so the bottom
            // lands at -6 - 8 = -14 as wanted.
            glyph.y = fence->ascent - static_cast<float>(m.maxY) * glyph.scaleY;
            box.ascent = fence->ascent;
            box.descent = fence->descent;
        }
    }
    return box;
}

// Lays out the children at natural size, grows the matched fences, then puts everything side by
// side with spacing between the classes.
MathBox MathTypesetter::LayoutRow(const MathNode& node, int level, bool display) const {
    const int size = SizeAt(level);
    std::vector<const MathNode*> atoms;
    std::vector<MathBox> boxes;
    for (const MathNode& child : node.children) {
        atoms.push_back(&child);
        boxes.push_back(Layout(child, level, display));
    }

    // Parentheses grow to enclose what stands between them, symmetric about
    // the axis; inner pairs close first, so outer pairs see them grown.
    const float axis = Axis(size);
    // A stack of indexes of Open atoms still waiting for a Close. Pairing goes by class and not by
    // shape, so "[0;1)" is a pair; fences without a partner keep their natural size.
    std::vector<std::size_t> opens;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const MathClass cls = ClassOf(*atoms[i]);
        if (cls == MathClass::Open) {
            opens.push_back(i);
            continue;
        }
        if (cls != MathClass::Close || opens.empty()) continue;
        const std::size_t open = opens.back();
        opens.pop_back();
        if (open + 1 == i) continue;
        float ascent = 0.f;
        float descent = 0.f;
        for (std::size_t k = open + 1; k < i; ++k) {
            ascent = std::max(ascent, boxes[k].ascent);
            descent = std::max(descent, boxes[k].descent);
        }
        // With ascent 20, descent 4, axis 6 and size 20, half is max(14, 10) + 1 = 15. The target
        // is then 21 above and 9 below the baseline, equally far from the axis on both sides.
        const float half = std::max(ascent - axis, descent + axis) + 0.05f * size;
        const FenceTarget target{axis + half, half - axis};
        for (std::size_t k : {open, i}) {
            // The tolerance of half a unit avoids laying a fence out again for a difference that
            // would hardly show.
            if (target.ascent > boxes[k].ascent + 0.5f ||
                target.descent > boxes[k].descent + 0.5f) {
                // The first layout is thrown away. Going through Layout again lets an atom such as
                // ")^2" place its exponent against the grown parenthesis, and an enclosing pair
                // then measures the new box.
                boxes[k] = Layout(*atoms[k], level, display, &target);
            }
        }
    }

    MathBox row;
    row.kind = MathBox::Kind::Row;
    row.size = size;
    std::vector<const MathNode*> spaced;
    for (const MathNode* atom : atoms) {
        // Explicit spaces are hidden from the class rules, so the plus in "a\,+b" still finds its
        // left operand. This is why classes is indexed by atomIndex and not by i.
        if (atom->kind != MathNode::Kind::Space) spaced.push_back(atom);
    }
    const std::vector<MathClass> classes = EffectiveClasses(spaced);
    float x = 0.f;
    std::size_t atomIndex = 0;
    bool first = true;
    bool inked = false;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        MathBox& box = boxes[i];
        if (atoms[i]->kind != MathNode::Kind::Space) {
            if (!first) x += Spacing(classes[atomIndex - 1], classes[atomIndex], level, size);
            first = false;
            ++atomIndex;
        }
        const bool hasInk = box.Height() > 0.f || !box.children.empty() || !box.glyphs.empty();
        if (hasInk) {
            // As with glyphs, the first box with content sets the extents, so a row holding just a
            // minus keeps its negative descent.
            row.ascent = inked ? std::max(row.ascent, box.ascent) : box.ascent;
            row.descent = inked ? std::max(row.descent, box.descent) : box.descent;
            inked = true;
        }
        // Read before the box is moved into the row on the next line.
        const float width = box.width;
        row.children.push_back(Place(std::move(box), MathBox::Role::Item, x, 0.f));
        x += width;
    }
    row.width = x;
    return row;
}

MathBox MathTypesetter::LayoutFraction(const MathNode& node, int level, bool display) const {
    const int size = SizeAt(level);
    // Parts of a display fraction keep the level but lose display, so a fraction nested in one
    // steps down to level 1 and the next to level 2, where it stays.
    const int partLevel = display ? level : std::min(level + 1, 2);
    MathBox numerator = Layout(node.children[0], partLevel, false);
    MathBox denominator = Layout(node.children[1], partLevel, false);

    const float axis = Axis(size);
    const float rule = RuleThickness(size);
    const float gap = std::max(1.6f * rule, 0.12f * size);
    const float overhang = 0.08f * size;  // the rule reaches past the wider part
    const float side = 0.06f * size;      // room outside the rule
    const float inner = std::max(numerator.width, denominator.width) + 2.f * overhang;

    MathBox box;
    box.kind = MathBox::Kind::Fraction;
    box.size = size;
    box.width = inner + 2.f * side;
    // Rounded so that the rule's lower edge falls on a whole coordinate.
    const float ruleBottom = std::round(axis - 0.5f * rule);
    box.rules.push_back({side, ruleBottom, inner, rule});
    // Baseline of the numerator. With ruleBottom 5, rule 2, gap 3.2 and descent 4 it is 14.2, so
    // its lowest ink is at 10.2, one gap above the rule's top at 7.
    const float up = ruleBottom + rule + gap + numerator.descent;
    // A distance below the baseline, negated when the denominator is placed. With ascent 14 and
    // the same rule it is 12.2, which puts the denominator's top at 1.8, one gap under the rule.
    const float down = -(ruleBottom - gap - denominator.ascent);
    const float numeratorX = side + 0.5f * (inner - numerator.width);
    const float denominatorX = side + 0.5f * (inner - denominator.width);
    box.ascent = up + numerator.ascent;
    box.descent = down + denominator.descent;
    box.children.push_back(Place(std::move(numerator), MathBox::Role::Numerator, numeratorX, up));
    box.children.push_back(
        Place(std::move(denominator), MathBox::Role::Denominator, denominatorX, -down));
    return box;
}

MathBox MathTypesetter::LayoutScripts(const MathNode& node, int level, bool display,
                                      const FenceTarget* fence) const {
    const int size = SizeAt(level);
    const int scriptLevel = std::min(level + 1, 2);
    const int scriptSize = SizeAt(scriptLevel);
    const MathNode& baseNode = node.children[0];
    MathBox base =
        Layout(baseNode, level, display, baseNode.kind == MathNode::Kind::Symbol ? fence : nullptr);
    // A plain character keeps scripts at fixed heights; anything taller
    // (a fraction, a grown parenthesis, a big operator) pushes them apart.
    const bool simple = baseNode.kind == MathNode::Kind::Symbol && !baseNode.large &&
                        base.glyphs.size() == 1 && base.glyphs.front().scaleY == 1.f;
    const float xHeight = XHeight(size);
    const float rule = RuleThickness(size);

    MathBox box;
    box.kind = MathBox::Kind::Scripts;
    box.size = size;
    const float baseWidth = base.width;
    box.ascent = base.ascent;
    box.descent = base.descent;
    float scriptsWidth = 0.f;

    std::optional<MathBox> sup;
    std::optional<MathBox> sub;
    if (node.hasSuperscript) sup = Layout(node.children[1], scriptLevel, false);
    if (node.hasSubscript) sub = Layout(node.children[2], scriptLevel, false);

    float up = 0.f;
    float down = 0.f;
    if (sup) {
        // Over a tall base the superscript hangs from the top: ascent 30 and script size 14 give
        // about 24.6. The maximum on the next line also keeps its bottom at least a quarter of the
        // x-height above the baseline.
        up = simple ? 0.f : base.ascent - 0.386f * scriptSize;
        up = std::max({up, 0.363f * size, sup->descent + 0.25f * xHeight});
    }
    if (sub) {
        down = simple ? 0.f : base.descent + 0.05f * scriptSize;
        // The subscript drops further when a superscript is present, and its top stays at or below
        // 0.8 of the x-height.
        down = std::max({down, (sup ? 0.247f : 0.15f) * size, sub->ascent - 0.8f * xHeight});
    }
    if (sup && sub) {
        // Clear room between the two scripts. With up 8, superscript descent 1, subscript ascent 9
        // and down 5 it is 7 - 4 = 3; for a rule of 1 the minimum is 4, so down becomes 6.
        const float gap = (up - sup->descent) - (sub->ascent - down);
        if (gap < 4.f * rule) down += 4.f * rule - gap;
        // Raises both scripts by the same amount, which keeps the gap just set. Continuing with
        // x-height 10, the lift is 8 - 7 = 1, giving up 9 and down 5.
        const float lift = 0.8f * xHeight - (up - sup->descent);
        if (lift > 0.f) {
            up += lift;
            down -= lift;
        }
    }

    box.children.push_back(Place(std::move(base), MathBox::Role::Base, 0.f, 0.f));
    if (sup) {
        box.ascent = std::max(box.ascent, up + sup->ascent);
        box.descent = std::max(box.descent, sup->descent - up);
        scriptsWidth = std::max(scriptsWidth, sup->width);
        box.children.push_back(Place(std::move(*sup), MathBox::Role::Superscript, baseWidth, up));
    }
    if (sub) {
        box.ascent = std::max(box.ascent, sub->ascent - down);
        box.descent = std::max(box.descent, down + sub->descent);
        scriptsWidth = std::max(scriptsWidth, sub->width);
        box.children.push_back(Place(std::move(*sub), MathBox::Role::Subscript, baseWidth, -down));
    }
    // Both scripts start at the same x, so the wider one counts, plus a little room before the
    // next atom.
    box.width = baseWidth + scriptsWidth + 0.05f * size;
    return box;
}

// Measures the radicand, sizes the sign around it, and moves the sign right if an index needs the
// room.
MathBox MathTypesetter::LayoutRadical(const MathNode& node, int level, bool display) const {
    const int size = SizeAt(level);
    MathBox radicand = Layout(node.children[0], level, display);
    const float rule = RuleThickness(size);
    const float xHeight = XHeight(size);
    const float gap = rule + 0.2f * xHeight;

    // Keep an empty or low radicand from collapsing the sign.
    const float innerAscent = std::max(radicand.ascent, xHeight);
    const float innerDescent = std::max(radicand.descent, 0.f);
    const float barBottom = innerAscent + gap;
    const float top = barBottom + rule;
    const float bottom = -innerDescent - 0.1f * size;
    const float height = top - bottom;
    // The hook keeps its size; the long stroke grows with the radicand.
    const float hook = std::min(0.6f * height, 0.5f * size);
    // The sign widens slowly with height: at size 20 a height of 40 gives 10 + 0.06 * 20 = 11.2.
    const float signWidth = 0.5f * size + 0.06f * std::max(0.f, height - size);

    float signX = 0.f;
    std::optional<MathBox> index;
    if (node.hasIndex) {
        index = Layout(node.children[1], 2, false);
        // The index sits over the hook, its right edge past the hook's start.
        signX = std::max(0.f, index->width - 0.45f * signWidth + 0.05f * size);
    }

    MathBox box;
    box.kind = MathBox::Kind::Radical;
    box.size = size;
    // Drawn after the font's own sign: a short lead-in, a slightly heavier
    // stroke down to the bottom, and a long thin stroke up to the bar.
    const float thin = rule;
    const float thick = rule * 1.3f;
    const float x0 = signX;
    const float lead = x0 + 0.12f * signWidth;
    const float valley = x0 + 0.42f * signWidth;
    // Each stroke starts where the one before it ended, and the last ends at the middle of the
    // bar's thickness, so changing one point means changing its neighbour.
    box.strokes.push_back({x0, bottom + 0.42f * hook, lead, bottom + 0.52f * hook, thin});
    box.strokes.push_back({lead, bottom + 0.52f * hook, valley, bottom + 0.5f * thick, thick});
    box.strokes.push_back({valley, bottom + 0.5f * thick, x0 + signWidth, top - 0.5f * rule, thin});
    const float padLeft = 0.08f * size;
    const float padRight = 0.08f * size;
    const float radicandX = x0 + signWidth + padLeft;
    // Starts half a thickness early to overlap the end of the long stroke, so the corner shows no
    // notch.
    box.rules.push_back({x0 + signWidth - 0.5f * rule, barBottom,
                         padLeft + radicand.width + padRight + 0.5f * rule, rule});
    box.width = radicandX + radicand.width + padRight;
    box.ascent = std::max(radicand.ascent, top + 0.5f * rule);
    box.descent = std::max(radicand.descent, -bottom + 0.5f * thick);
    box.children.push_back(Place(std::move(radicand), MathBox::Role::Radicand, radicandX, 0.f));
    if (index) {
        // Puts the bottom of the index 0.15 of the size above the top of the hook.
        const float indexY = bottom + hook + 0.15f * size + index->descent;
        box.ascent = std::max(box.ascent, indexY + index->ascent);
        // For a wide index this undoes the shift in signX: width 12 with signWidth 11.2 and size
        // 20 gives signX 7.96 and indexX 0. A narrow index leaves signX at 0 and is itself moved
        // right.
        const float indexX = std::max(0.f, signX + 0.45f * signWidth - 0.05f * size - index->width);
        box.children.push_back(Place(std::move(*index), MathBox::Role::Index, indexX, indexY));
    }
    return box;
}

}  // namespace engine
