/*
 * Holds fixed tables that map command names to drawn text, spacing class and size flags, and names
 * of spacing commands to widths in ems. Commands are looked up by exact name with a linear scan.
 * Typed characters take another path: a switch gives their class, and a few are swapped for the
 * proper mathematical sign. The results refer to static storage, so callers may keep the pointers
 * and text views without owning anything.
 */
#include "engine/text/MathSymbols.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/text/Utf8.h"

namespace engine {

namespace {

using C = MathClass;

// One row of the command table. Members left out of the braces take MathSymbol's defaults, so
// {"alpha", {"α"}} is Ordinary, neither large nor upright, while the function names spell out
// their four values.
struct Entry {
    // Written without the backslash, just as the parser cuts it out; case counts, so "delta" and
    // "Delta" are different entries.
    std::string_view name;
    MathSymbol symbol;
};

// TeX's names, plus "sen", "tg" and friends as Brazilian schools write them.
constexpr Entry kCommands[] = {
    // Greek, small
    {"alpha", {"α"}},
    {"beta", {"β"}},
    {"gamma", {"γ"}},
    {"delta", {"δ"}},
    {"epsilon", {"ε"}},
    {"varepsilon", {"ε"}},
    {"zeta", {"ζ"}},
    {"eta", {"η"}},
    {"theta", {"θ"}},
    {"vartheta", {"ϑ"}},
    {"iota", {"ι"}},
    {"kappa", {"κ"}},
    {"lambda", {"λ"}},
    {"mu", {"μ"}},
    {"nu", {"ν"}},
    {"xi", {"ξ"}},
    {"omicron", {"ο"}},
    {"pi", {"π"}},
    {"varpi", {"ϖ"}},
    {"rho", {"ρ"}},
    {"varrho", {"ϱ"}},
    {"sigma", {"σ"}},
    {"varsigma", {"ς"}},
    {"tau", {"τ"}},
    {"upsilon", {"υ"}},
    {"phi", {"ϕ"}},
    {"varphi", {"φ"}},
    {"chi", {"χ"}},
    {"psi", {"ψ"}},
    {"omega", {"ω"}},
    // Greek, capital
    {"Gamma", {"Γ"}},
    {"Delta", {"Δ"}},
    {"Theta", {"Θ"}},
    {"Lambda", {"Λ"}},
    {"Xi", {"Ξ"}},
    {"Pi", {"Π"}},
    {"Sigma", {"Σ"}},
    {"Upsilon", {"Υ"}},
    {"Phi", {"Φ"}},
    {"Psi", {"Ψ"}},
    {"Omega", {"Ω"}},
    // Binary operators
    {"times", {"×", C::Binary}},
    {"div", {"÷", C::Binary}},
    {"cdot", {"⋅", C::Binary}},
    {"pm", {"±", C::Binary}},
    {"mp", {"∓", C::Binary}},
    {"ast", {"∗", C::Binary}},
    {"star", {"⋆", C::Binary}},
    {"bullet", {"•", C::Binary}},
    {"cup", {"∪", C::Binary}},
    {"cap", {"∩", C::Binary}},
    {"setminus", {"∖", C::Binary}},
    {"wedge", {"∧", C::Binary}},
    {"vee", {"∨", C::Binary}},
    {"oplus", {"⊕", C::Binary}},
    {"otimes", {"⊗", C::Binary}},
    // Relations and arrows
    {"leq", {"≤", C::Relation}},
    {"le", {"≤", C::Relation}},
    {"geq", {"≥", C::Relation}},
    {"ge", {"≥", C::Relation}},
    {"neq", {"≠", C::Relation}},
    {"ne", {"≠", C::Relation}},
    {"approx", {"≈", C::Relation}},
    {"equiv", {"≡", C::Relation}},
    {"sim", {"∼", C::Relation}},
    {"simeq", {"≃", C::Relation}},
    {"cong", {"≅", C::Relation}},
    {"propto", {"∝", C::Relation}},
    {"ll", {"≪", C::Relation}},
    {"gg", {"≫", C::Relation}},
    {"rightarrow", {"→", C::Relation}},
    {"to", {"→", C::Relation}},
    {"leftarrow", {"←", C::Relation}},
    {"gets", {"←", C::Relation}},
    {"leftrightarrow", {"↔", C::Relation}},
    {"Rightarrow", {"⇒", C::Relation}},
    {"Leftarrow", {"⇐", C::Relation}},
    {"Leftrightarrow", {"⇔", C::Relation}},
    {"implies", {"⇒", C::Relation}},
    {"iff", {"⇔", C::Relation}},
    {"mapsto", {"↦", C::Relation}},
    {"in", {"∈", C::Relation}},
    {"notin", {"∉", C::Relation}},
    {"ni", {"∋", C::Relation}},
    {"subset", {"⊂", C::Relation}},
    {"supset", {"⊃", C::Relation}},
    {"subseteq", {"⊆", C::Relation}},
    {"supseteq", {"⊇", C::Relation}},
    {"perp", {"⊥", C::Relation}},
    {"parallel", {"∥", C::Relation}},
    {"mid", {"∣", C::Relation}},
    // Ordinary signs
    {"infty", {"∞"}},
    {"partial", {"∂"}},
    {"nabla", {"∇"}},
    {"forall", {"∀"}},
    {"exists", {"∃"}},
    {"emptyset", {"∅"}},
    {"varnothing", {"∅"}},
    {"angle", {"∠"}},
    {"triangle", {"△"}},
    {"prime", {"′"}},
    {"circ", {"∘"}},
    {"degree", {"°"}},
    {"ldots", {"…"}},
    {"dots", {"…"}},
    {"cdots", {"⋯"}},
    {"hbar", {"ℏ"}},
    {"ell", {"ℓ"}},
    {"neg", {"¬"}},
    {"lnot", {"¬"}},
    {"vert", {"|"}},
    {"Vert", {"‖"}},
    {"|", {"‖"}},
    {"%", {"%"}},
    {"$", {"$"}},
    {"#", {"#"}},
    {"&", {"&"}},
    {"_", {"_"}},
    {"{", {"{", C::Open}},
    {"}", {"}", C::Close}},
    {"lbrace", {"{", C::Open}},
    {"rbrace", {"}", C::Close}},
    {"langle", {"⟨", C::Open}},
    {"rangle", {"⟩", C::Close}},
    {"lfloor", {"⌊", C::Open}},
    {"rfloor", {"⌋", C::Close}},
    {"lceil", {"⌈", C::Open}},
    {"rceil", {"⌉", C::Close}},
    // Big operators
    {"sum", {"∑", C::Operator, true}},
    {"prod", {"∏", C::Operator, true}},
    {"int", {"∫", C::Operator, true}},
    {"iint", {"∬", C::Operator, true}},
    {"oint", {"∮", C::Operator, true}},
    {"bigcup", {"⋃", C::Operator, true}},
    {"bigcap", {"⋂", C::Operator, true}},
    // Function names
    {"sin", {"sin", C::Operator, false, true}},
    {"sen", {"sen", C::Operator, false, true}},
    {"cos", {"cos", C::Operator, false, true}},
    {"tan", {"tan", C::Operator, false, true}},
    {"tg", {"tg", C::Operator, false, true}},
    {"cot", {"cot", C::Operator, false, true}},
    {"cotg", {"cotg", C::Operator, false, true}},
    {"sec", {"sec", C::Operator, false, true}},
    {"csc", {"csc", C::Operator, false, true}},
    {"cossec", {"cossec", C::Operator, false, true}},
    {"arcsin", {"arcsin", C::Operator, false, true}},
    {"arcsen", {"arcsen", C::Operator, false, true}},
    {"arccos", {"arccos", C::Operator, false, true}},
    {"arctan", {"arctan", C::Operator, false, true}},
    {"arctg", {"arctg", C::Operator, false, true}},
    {"log", {"log", C::Operator, false, true}},
    {"ln", {"ln", C::Operator, false, true}},
    {"lg", {"lg", C::Operator, false, true}},
    {"exp", {"exp", C::Operator, false, true}},
    {"lim", {"lim", C::Operator, false, true}},
    {"max", {"max", C::Operator, false, true}},
    {"min", {"min", C::Operator, false, true}},
    {"det", {"det", C::Operator, false, true}},
    {"mod", {"mod", C::Binary, false, true}},
    {"bmod", {"mod", C::Binary, false, true}},
};

// Widths in ems, scaled by the font size at layout: "," is 3/18, which makes 6 at size 36. The
// negative width of "!" pulls what follows to the left. The " " entry is a backslash followed by a
// space.
constexpr std::pair<std::string_view, float> kSpaces[] = {
    {",", 3.f / 18}, {":", 4.f / 18}, {">", 4.f / 18}, {";", 5.f / 18},         {"!", -3.f / 18},
    {" ", 1.f / 3},  {"quad", 1.f},   {"qquad", 2.f},  {"thinspace", 3.f / 18},
};

// Typed characters that are not ordinary. Typed Unicode signs space like
// their commands.
MathClass ClassOf(char32_t c) {
    // The class decides the room around a sign and, for Open and Close, which atoms the typesetter
    // pairs and stretches as fences. A new sign needs a case here if it should space like its
    // command.
    switch (c) {
        case '+':
        case '*':
        case ':':
        case U'−':
        case U'×':
        case U'÷':
        case U'±':
        case U'⋅':
        case U'∓':
        case U'·':
            return C::Binary;
        case '=':
        case '<':
        case '>':
        case U'≤':
        case U'≥':
        case U'≠':
        case U'≈':
        case U'→':
        case U'←':
        case U'⇒':
        case U'⇔':
        case U'∈':
        case U'≡':
            return C::Relation;
        case '(':
        case '[':
            return C::Open;
        case ')':
        case ']':
        case '!':
        case '?':
            return C::Close;
        // Punctuation gets a thin space after it at the text's own size and none in scripts.
        case ';':
            return C::Punctuation;
        // Letters and digits end here, and so do "-" and ",", whose classes are set elsewhere:
        // ForCharacter makes the hyphen Binary, and the parser decides about the comma from its
        // neighbours.
        default:
            return C::Ordinary;
    }
}

}  // namespace

// Returns the address of the table's own entry, which lives as long as the program and must not be
// freed. If a name were listed twice, the first entry would win. A null result is normal for names
// such as "frac", which the parser then handles as structure.
const MathSymbol* MathSymbols::FindCommand(std::string_view name) {
    for (const Entry& entry : kCommands) {
        if (entry.name == name) return &entry.symbol;
    }
    return nullptr;
}

// Gives the class for the typed character and, for the few that are replaced, the new text. An
// empty text tells the parser to keep the source bytes as they are.
MathSymbol MathSymbols::ForCharacter(char32_t c) {
    // Strings for the replaced characters must outlive the call.
    static const std::string minus = Utf8::Encode(U'−');
    // Function-local statics are built on the first call and then stay, which is what lets the
    // returned string_view point into them.
    static const std::string asterisk = Utf8::Encode(U'∗');
    static const std::string prime = Utf8::Encode(U'′');
    MathSymbol symbol;
    symbol.mathClass = ClassOf(c);
    // The class is set here because ClassOf sees the typed hyphen, not the minus sign, and answers
    // Ordinary. The asterisk below needs no such step, since ClassOf already lists it as Binary.
    if (c == '-') {
        symbol.text = minus;
        symbol.mathClass = C::Binary;
    } else if (c == '*') {
        symbol.text = asterisk;
    } else if (c == '\'') {
        // The prime stays an Ordinary atom on the line and does not become a superscript node:
        // "f'" gives two symbols side by side.
        symbol.text = prime;
    }
    return symbol;  // empty text: the character itself
}

// Success is reported apart from the width, since a width may be negative and cannot double as a
// failure mark. When the name is not found, ems keeps the value the caller gave it.
bool MathSymbols::FindSpace(std::string_view name, float& ems) {
    for (const auto& [spaceName, width] : kSpaces) {
        if (spaceName == name) {
            ems = width;
            return true;
        }
    }
    return false;
}

}  // namespace engine
