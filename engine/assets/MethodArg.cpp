/*
 * Reads a bound method's argument back by kind and words it for log messages. The getters test the
 * stored kind themselves and do not throw on a mismatch, so callers that care must compare
 * GetKind() first.
 */
#include "engine/assets/MethodArg.h"

#include <sstream>

namespace engine {

const std::string& MethodArg::GetText() const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&value_);
    return text ? *text : empty;
}

double MethodArg::GetNumber() const {
    const auto* number = std::get_if<double>(&value_);
    return number ? *number : 0.0;
}

bool MethodArg::GetBool() const {
    const auto* flag = std::get_if<bool>(&value_);
    return flag && *flag;
}

std::string MethodArg::ToString() const {
    switch (GetKind()) {
        case MethodArgKind::None:
            return "(none)";
        case MethodArgKind::Text:
            return "\"" + GetText() + "\"";
        case MethodArgKind::Number: {
            std::ostringstream out;
            // Default stream format: 3.0 gives "3", and six significant digits turn 1234567 into
            // "1.23457e+06".
            out << GetNumber();
            return out.str();
        }
        case MethodArgKind::Bool:
            return GetBool() ? "true" : "false";
    }
    return "";
}

const char* MethodArg::KindName(MethodArgKind kind) {
    switch (kind) {
        case MethodArgKind::None:
            return "no argument";
        case MethodArgKind::Text:
            return "a text";
        case MethodArgKind::Number:
            return "a number";
        case MethodArgKind::Bool:
            return "a flag";
    }
    return "";
}

}  // namespace engine
