#pragma once

#include <string>
#include <variant>

namespace engine {

enum class MethodArgKind { None, Text, Number, Bool };

// The one argument a method bound in a scene is called with: nothing, a
// text, a number or a flag.
class MethodArg {
  public:
    MethodArg() = default;
    static MethodArg Text(std::string text) { return MethodArg(std::move(text)); }
    static MethodArg Number(double number) { return MethodArg(number); }
    static MethodArg Bool(bool flag) { return MethodArg(flag); }

    MethodArgKind GetKind() const { return static_cast<MethodArgKind>(value_.index()); }
    // The value of the kind asked for, or an empty/zero value for another kind.
    const std::string& GetText() const;
    double GetNumber() const;
    bool GetBool() const;
    // For messages: "(none)", "\"text\"", "3", "true".
    std::string ToString() const;
    static const char* KindName(MethodArgKind kind);

    friend bool operator==(const MethodArg&, const MethodArg&) = default;

  private:
    template <class V>
    explicit MethodArg(V value) : value_(std::move(value)) {}

    // Order matches MethodArgKind.
    std::variant<std::monostate, std::string, double, bool> value_;
};

}  // namespace engine
