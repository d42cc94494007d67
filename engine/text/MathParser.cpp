/*
 * Turns formula markup into a MathNode tree by recursive descent around one shared cursor, pos_. A
 * row loop collects atoms; an atom is a group, a command or one character, and commands call back
 * for their arguments, so nested markup becomes nested nodes. Scripts work backwards instead: they
 * wrap the atom the row already holds last. depth_ counts the atoms currently open, and past
 * kMaxDepth text is copied literally instead of recursing, which bounds the stack. A command that
 * lacks an argument becomes literal text, and parsing goes on from the cursor it leaves behind.
 */
#include "engine/text/MathParser.h"

#include <cctype>
#include <string>

#include "engine/text/MathSymbols.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

bool IsLetter(char c) {
    // The cast matters: bytes of multi-byte UTF-8 characters can be negative as char, and
    // std::isalpha is undefined for negative values other than EOF.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Shown as written, in the math font.
MathNode Literal(std::string text) {
    return MathNode::MakeSymbol(std::move(text));
}

// Keeps `depth` counted across early returns.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

// Starting with inGroup false means a "}" without a partner cannot end the formula early.
MathNode MathParser::Parse(std::string_view math) {
    MathParser parser(math);
    return parser.ParseRow(false);
}

void MathParser::SkipSpaces() {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek()))) ++pos_;
}

std::string_view MathParser::ReadCommandName() {
    // After a backslash: a run of letters, or a single other character.
    const std::size_t start = pos_;
    if (AtEnd()) return {};
    if (IsLetter(Peek())) {
        while (!AtEnd() && IsLetter(Peek())) ++pos_;
    } else {
        // Steps over a whole UTF-8 character, so a multi-byte character after the backslash is not
        // split.
        Utf8::Next(text_, pos_);
    }
    return text_.substr(start, pos_ - start);
}

MathNode MathParser::ParseRow(bool inGroup) {
    MathNode row = MathNode::Row();
    while (true) {
        SkipSpaces();
        if (AtEnd()) break;
        const char c = Peek();
        if (c == '}') {
            // Consumed before the test, so a group returns with the cursor already past its
            // closing brace.
            ++pos_;
            if (inGroup) break;
            row.children.push_back(Literal("}"));  // a stray "}" is shown, not lost
            continue;
        }
        if (c == '^' || c == '_') {
            ++pos_;
            // Takes the whole row because the base is the child pushed last: in "ab^2" just the b
            // gets the exponent.
            ParseScript(row, c == '^');
            continue;
        }
        MathNode atom;
        if (ParseAtom(atom)) row.children.push_back(std::move(atom));
    }
    return row;
}

bool MathParser::ParseAtom(MathNode& out) {
    SkipSpaces();
    if (AtEnd() || Peek() == '}') return false;
    // Counted after the early return, so depth_ is 1 inside a top-level atom and 32 is the deepest
    // level still parsed into structure.
    DepthGuard guard(depth_);
    const char c = Peek();
    if (c == '{') {
        ++pos_;
        out = depth_ > kMaxDepth ? LiteralGroup(pos_) : ParseRow(true);
        return true;
    }
    if (c == '\\') {
        ++pos_;
        if (depth_ > kMaxDepth) {
            // Too deep to read arguments: the command stays as written.
            const std::size_t start = pos_ - 1;
            ReadCommandName();
            out = Literal(std::string(text_.substr(start, pos_ - start)));
            return true;
        }
        ParseCommand(out);
        return true;
    }
    if (c == '^' || c == '_') {  // a script sign where an argument was due
        // Consuming the sign keeps the parser moving: in "x^^2" the second "^" becomes the
        // superscript and the 2 follows as a plain atom.
        ++pos_;
        out = Literal(std::string(1, c));
        return true;
    }
    const std::size_t start = pos_;
    const char32_t codepoint = Utf8::Next(text_, pos_);
    MathSymbol symbol = MathSymbols::ForCharacter(codepoint);
    if (codepoint == ',') {
        // A comma between digits is a decimal comma ("3,14"); any other is
        // punctuation, with a thin space after it.
        const auto digit = [&](std::size_t i) {
            return i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i]));
        };
        // In "3,14" both neighbours are digits, so the comma stays Ordinary; in "1, 2" a space
        // follows it, so it is Punctuation. The test on start comes first because start - 1 would
        // wrap around at 0.
        const bool decimal = start > 0 && digit(start - 1) && digit(pos_);
        symbol.mathClass = decimal ? MathClass::Ordinary : MathClass::Punctuation;
    }
    std::string drawn = symbol.text.empty() ? std::string(text_.substr(start, pos_ - start))
                                            : std::string(symbol.text);
    // The source bytes are replaced too, so the node holds a well-formed encoding of the
    // replacement character.
    if (codepoint == Utf8::kReplacement) drawn = Utf8::Encode(codepoint);
    out = MathNode::MakeSymbol(std::move(drawn), symbol.mathClass);
    return true;
}

bool MathParser::ParseArgument(MathNode& out) {
    return ParseAtom(out);
}

// Scans without recursion, which is what makes it usable past the depth limit. The count starts at
// 1 for the brace already consumed, and the character after a backslash is skipped so that "\}"
// does not close the group.
MathNode MathParser::LiteralGroup(std::size_t start) {
    int depth = 1;
    std::size_t i = start;
    for (; i < text_.size() && depth > 0; ++i) {
        if (text_[i] == '\\') {
            ++i;
        } else if (text_[i] == '{') {
            ++depth;
        } else if (text_[i] == '}') {
            --depth;
        }
    }
    // For "{a}" with start 1 the loop stops at i = 3, so the text ends at 2 and the braces are put
    // back around "a". An unclosed group runs to the end of the input and gets no closing brace.
    const std::size_t end = depth == 0 ? i - 1 : text_.size();
    // A backslash as the last character pushes i one past the end, hence the clamp.
    pos_ = std::min(i, text_.size());
    return Literal("{" + std::string(text_.substr(start, end - start)) + (depth == 0 ? "}" : ""));
}

// Builds or completes a Scripts node. In "x_1^2" the second script fills the free slot of the node
// made by the first; in "x^2^3" that slot is taken, so the whole x^2 becomes the base of a new
// node.
void MathParser::ParseScript(MathNode& row, bool superscript) {
    MathNode argument;
    if (!ParseArgument(argument)) {
        row.children.push_back(Literal(superscript ? "^" : "_"));
        return;
    }
    // The script attaches to the atom before it; a second script of the same
    // kind (x^2^3) scripts the scripted atom again.
    const bool reuse =
        !row.children.empty() && row.children.back().kind == MathNode::Kind::Scripts &&
        !(superscript ? row.children.back().hasSuperscript : row.children.back().hasSubscript);
    if (!reuse && !row.children.empty()) {
        // Scripts of scripts (x^2^3^...) nest; past the depth limit the sign
        // and its argument stay as written.
        int nesting = 0;
        // Such a chain grows within one row, where depth_ does not see it, although layout
        // recurses along it. Following children[0] is valid because Scripts nodes are built below
        // with the base first.
        for (const MathNode* n = &row.children.back();
             n->kind == MathNode::Kind::Scripts && nesting <= kMaxDepth; n = &n->children[0]) {
            ++nesting;
        }
        if (nesting > kMaxDepth) {
            row.children.push_back(Literal(superscript ? "^" : "_"));
            row.children.push_back(std::move(argument));
            return;
        }
    }
    if (!reuse) {
        MathNode scripts;
        scripts.kind = MathNode::Kind::Scripts;
        MathNode base = MathNode::Row();
        // At the start of a row or after explicit space there is nothing to attach to, so the base
        // stays an empty row and the space keeps its place.
        if (!row.children.empty() && row.children.back().kind != MathNode::Kind::Space) {
            base = std::move(row.children.back());
            row.children.pop_back();
        }
        // Copied before the base is moved away, so that "\sum_i" still spaces as an Operator.
        scripts.mathClass = base.mathClass;
        scripts.children.push_back(std::move(base));
        scripts.children.push_back(MathNode::Row());
        scripts.children.push_back(MathNode::Row());
        row.children.push_back(std::move(scripts));
    }
    MathNode& scripts = row.children.back();
    scripts.children[superscript ? 1 : 2] = std::move(argument);
    (superscript ? scripts.hasSuperscript : scripts.hasSubscript) = true;
}

// Copies words without building nodes: "{50\% de {x}}" gives "50% de x". False means no "{" was
// found, and by then leading spaces have been skipped.
bool MathParser::ParseRawGroup(std::string& out) {
    SkipSpaces();
    if (Peek() != '{') return false;
    ++pos_;
    int depth = 1;
    while (!AtEnd()) {
        const char c = text_[pos_++];
        if (c == '\\' && !AtEnd()) {
            // \{ \} \% and friends stand for their character; a named command
            // inside words is kept as written.
            const char next = Peek();
            if (IsLetter(next)) {
                out += c;
            } else {
                out += next;
                ++pos_;
            }
            continue;
        }
        // Braces inside the words group without showing.
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (--depth == 0) return true;
            continue;
        }
        out += c;
    }
    // A group left open takes everything to the end and still counts as read.
    return true;
}

// The caller's class replaces the symbol's own, so "\left]" opens and "\right[" closes.
bool MathParser::ParseDelimiter(MathNode& out, MathClass cls) {
    SkipSpaces();
    if (AtEnd()) return false;
    std::string drawn;
    if (Peek() == '\\') {
        const std::size_t start = pos_;
        ++pos_;
        const std::string_view name = ReadCommandName();
        const MathSymbol* symbol = MathSymbols::FindCommand(name);
        if (!symbol) {
            // Back to the backslash, so the unknown command is parsed again as an atom of its own.
            pos_ = start;
            return false;
        }
        drawn = std::string(symbol->text);
    } else if (Peek() == '.') {
        ++pos_;  // "\left." opens a fence without a visible sign
    } else if (Peek() == '{' || Peek() == '}') {
        return false;
    } else {
        const std::size_t start = pos_;
        Utf8::Next(text_, pos_);
        drawn = std::string(text_.substr(start, pos_ - start));
    }
    out = MathNode::MakeSymbol(std::move(drawn), cls);
    return true;
}

void MathParser::ParseCommand(MathNode& out) {
    const std::size_t start = pos_ - 1;  // the backslash
    const std::string_view name = ReadCommandName();
    // Reads pos_ when called, so a branch that first sets pos_ back to the end of the name gets
    // "\frac" alone, without its arguments.
    const auto literal = [&] { return Literal(std::string(text_.substr(start, pos_ - start))); };
    if (name.empty()) {
        out = Literal("\\");
        return;
    }

    float ems = 0.f;
    // Spaces and symbols are looked up before the structural commands, so a table entry named like
    // one of those would hide it.
    if (MathSymbols::FindSpace(name, ems)) {
        out.kind = MathNode::Kind::Space;
        out.space = ems;
        return;
    }
    if (const MathSymbol* symbol = MathSymbols::FindCommand(name)) {
        out = MathNode::MakeSymbol(std::string(symbol->text), symbol->mathClass);
        out.large = symbol->large;
        return;
    }

    if (name == "frac" || name == "dfrac" || name == "tfrac" || name == "cfrac") {
        MathNode numerator;
        MathNode denominator;
        const std::size_t afterName = pos_;
        // An argument is one atom: "\frac12" is one half, and in "\frac123" the 3 stands after the
        // fraction.
        if (!ParseArgument(numerator) || !ParseArgument(denominator)) {
            // Shown as written; the arguments are read again as plain atoms.
            pos_ = afterName;
            out = literal();
            return;
        }
        out.kind = MathNode::Kind::Fraction;
        out.children.push_back(std::move(numerator));
        out.children.push_back(std::move(denominator));
        return;
    }
    if (name == "sqrt") {
        const std::size_t afterName = pos_;
        MathNode index = MathNode::Row();
        bool hasIndex = false;
        SkipSpaces();
        if (Peek() == '[') {
            // The index runs to the "]" outside any braces.
            int depth = 0;
            std::size_t i = pos_ + 1;
            for (; i < text_.size(); ++i) {
                if (text_[i] == '\\') {
                    ++i;
                } else if (text_[i] == '{') {
                    ++depth;
                } else if (text_[i] == '}') {
                    --depth;
                } else if (text_[i] == ']' && depth == 0) {
                    break;
                }
            }
            // Without a closing "]" the bracket is not an index and is read below as the radicand
            // itself.
            if (i < text_.size() && depth_ < kMaxDepth) {
                MathParser inner(text_.substr(pos_ + 1, i - pos_ - 1));
                // The inner parser continues the outer count; starting at 0 would let nested
                // indexes escape the depth limit.
                inner.depth_ = depth_;
                index = inner.ParseRow(false);
                hasIndex = true;
                pos_ = i + 1;
            }
        }
        MathNode radicand;
        if (!ParseArgument(radicand)) {
            pos_ = afterName;
            out = literal();
            return;
        }
        out.kind = MathNode::Kind::Radical;
        out.hasIndex = hasIndex;
        out.children.push_back(std::move(radicand));
        out.children.push_back(std::move(index));
        return;
    }
    if (name == "text" || name == "textrm" || name == "textit" || name == "textbf" ||
        name == "textnormal" || name == "mbox" || name == "textsf") {
        std::string words;
        if (!ParseRawGroup(words)) {
            out = literal();
            return;
        }
        out.kind = MathNode::Kind::Text;
        out.textFont = true;
        out.text = std::move(words);
        return;
    }
    if (name == "mathrm" || name == "mathbf" || name == "mathit" || name == "mathsf" ||
        name == "operatorname") {
        // Mathematics is upright already; the argument is read as a group.
        if (!ParseArgument(out)) {
            out = literal();
            return;
        }
        // Set on the parsed argument, usually a Row; Operator is the one class the typesetter
        // honours on a Row.
        if (name == "operatorname") out.mathClass = MathClass::Operator;
        return;
    }
    if (name == "left" || name == "right") {
        if (!ParseDelimiter(out, name == "left" ? MathClass::Open : MathClass::Close)) {
            out = literal();
        }
        return;
    }
    if (name == "big" || name == "Big" || name == "bigg" || name == "Bigg" || name == "bigl" ||
        name == "bigr" || name == "Bigl" || name == "Bigr" || name == "displaystyle" ||
        name == "textstyle") {
        // Size hints: fences here grow by themselves.
        out.kind = MathNode::Kind::Space;
        // A Space of zero width is left out when neighbours are spaced, so the fence after it
        // behaves as if the command were absent.
        out.space = 0.f;
        return;
    }
    // An unknown command shows as written, with the groups right after it.
    std::string written(text_.substr(start, pos_ - start));
    // "\foo{a}{b}" becomes one symbol with that exact text; a space before a brace ends the run.
    while (Peek() == '{') {
        ++pos_;
        written += LiteralGroup(pos_).text;
    }
    out = Literal(std::move(written));
}

}  // namespace engine
