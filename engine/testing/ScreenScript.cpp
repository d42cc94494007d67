/*
 * Turns script text into a list of actions without running any of them. Parse() cuts the text into
 * lines and the lines into statements, and ParseStatement() checks the verb and argument of each
 * and appends one action. The first bad statement discards the whole list, so a caller gets a
 * complete script or none. Each action carries its line number, counted from 1 with blank and
 * comment lines included, so that errors while playing can name it too.
 */
#include "engine/testing/ScreenScript.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Returns a view into the same text, so the result lives no longer than its source. Dropping '\r'
// lets files with Windows line endings parse.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

std::optional<float> Number(std::string_view s) {
    s = Trim(s);
    float value = 0.f;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole word has to be a finite number: "12px", "inf", "nan" and an empty word are all
    // refused. The range checks of the callers rely on this, as comparisons with a NaN are false.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool ValidName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    // Both pass the character test but name folders.
    return name != "." && name != "..";
}

// One action from a statement; false with the reason in `error`.
bool ParseStatement(std::string_view statement, int line, std::vector<ScriptAction>& out,
                    std::string& error) {
    // Without a space, substr() up to npos takes the whole statement as the verb and the rest
    // stays empty.
    const auto space = statement.find(' ');
    const std::string_view verb = statement.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view{} : Trim(statement.substr(space + 1));
    ScriptAction action;
    action.line = line;
    action.argument = std::string(rest);
    if (verb == "tap") {
        action.kind = ScriptAction::Kind::Tap;
        // A leading '@' marks a point instead of a path. In "@360, 640" the comma is at index 4,
        // so x is read from "360" and y from " 640", which Number() trims.
        if (!rest.empty() && rest.front() == '@') {
            const auto comma = rest.find(',');
            const auto x =
                comma == std::string_view::npos ? std::nullopt : Number(rest.substr(1, comma - 1));
            const auto y =
                comma == std::string_view::npos ? std::nullopt : Number(rest.substr(comma + 1));
            if (!x || !y) {
                error = "tap @X,Y needs two numbers";
                return false;
            }
            action.point = std::make_pair(*x, *y);
        }
    } else if (verb == "type") {
        action.kind = ScriptAction::Kind::Type;
    } else if (verb == "key") {
        action.kind = ScriptAction::Kind::Key;
    } else if (verb == "wait") {
        action.kind = ScriptAction::Kind::Wait;
        const auto seconds = Number(rest);
        if (!seconds || *seconds < 0.f || *seconds > 600.f) {
            error = "wait needs seconds between 0 and 600";
            return false;
        }
        action.seconds = *seconds;
    } else if (verb == "shot") {
        action.kind = ScriptAction::Kind::Shot;
        // The name becomes a file name in the output folder: nothing that
        // could reach outside it.
        if (!ValidName(rest)) {
            error = "shot needs a name of letters, digits, '-', '_' or '.'";
            return false;
        }
    } else if (verb == "until") {
        // "until PATH [SECONDS]": the seconds are the last word when it is
        // a number, so that a path may hold names with spaces ("item (0)").
        action.kind = ScriptAction::Kind::Until;
        action.seconds = 30.0;
        // "List/item (0) 5" splits into the path "List/item (0)" and 5 seconds; in "List/item (0)"
        // the last word is no number, so the whole is the path and the 30 seconds stay. A path
        // whose last word is a number needs its seconds written out: "Slot 3 10".
        const auto gap = rest.rfind(' ');
        const auto seconds =
            gap == std::string_view::npos ? std::nullopt : Number(rest.substr(gap + 1));
        if (seconds) {
            if (*seconds <= 0.f || *seconds > 600.f) {
                error = "until takes a path and seconds between 0 and 600";
                return false;
            }
            action.seconds = *seconds;
            action.argument = std::string(Trim(rest.substr(0, gap)));
        }
    } else if (verb == "show") {
        action.kind = ScriptAction::Kind::Show;
    } else if (verb == "hide") {
        action.kind = ScriptAction::Kind::Hide;
    } else {
        error = "unknown action \"" + std::string(verb) + "\"";
        return false;
    }
    // A wait has had its number checked above; the other verbs cannot work on an empty argument.
    const bool needsArgument = action.kind != ScriptAction::Kind::Wait;
    if (needsArgument && action.argument.empty()) {
        error = std::string(verb) + " needs an argument";
        return false;
    }
    out.push_back(std::move(action));
    return true;
}

}  // namespace

std::optional<std::vector<ScriptAction>> ScreenScript::Parse(std::string_view text,
                                                             std::string* error) {
    std::vector<ScriptAction> actions;
    int line = 0;
    while (!text.empty()) {
        ++line;
        const auto end = text.find('\n');
        std::string_view current = text.substr(0, end);
        // Cuts the line off before it is looked at, so the skips below cannot loop for ever. A
        // newline at the end of the text adds no extra line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        current = Trim(current);
        if (current.empty() || current.front() == '#') continue;
        // "type" takes the rest of the line as it is, semicolons included.
        while (!current.empty()) {
            std::string_view statement = current;
            // Tested on what is left of the line, so "tap A; type x;y" gives a tap and then the
            // text "x;y". The text still loses the blanks at its ends.
            if (!current.starts_with("type ")) {
                const auto semicolon = current.find(';');
                statement = current.substr(0, semicolon);
                current = semicolon == std::string_view::npos ? std::string_view{}
                                                              : Trim(current.substr(semicolon + 1));
            } else {
                current = {};
            }
            statement = Trim(statement);
            // Doubled or trailing semicolons leave empty statements, which are skipped; `current`
            // has already moved past them.
            if (statement.empty()) continue;
            std::string why;
            if (!ParseStatement(statement, line, actions, why)) {
                if (error) *error = "line " + std::to_string(line) + ": " + why;
                return std::nullopt;
            }
        }
    }
    return actions;
}

}  // namespace engine
