#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace vorn {

// Masks secrets in a log text before it reaches the log file: the values of
// fields whose names say they hold one (password, senha, token, secret,
// authorization, credential; as JSON fields, escaped JSON inside a text, or
// name=value and name: value pairs), the word after "Bearer ", and every
// occurrence of a secret the app registered (the session token, identity
// tokens), wherever it stands.
class LoggerRedactor {
  public:
    static constexpr std::string_view MASK = "***";
    // Shorter texts are too likely to be ordinary words to mask everywhere.
    static constexpr std::size_t MIN_SECRET_LENGTH = 6;
    // Registered secrets kept, the oldest forgotten first.
    static constexpr std::size_t MAX_SECRETS = 16;

    // Masks `secret` from now on (ignored when too short or known already).
    void AddSecret(std::string_view secret);
    std::size_t SecretCount() const { return secrets_.size(); }
    void Clear() { secrets_.clear(); }

    std::string Redact(std::string_view text) const;

  private:
    std::deque<std::string> secrets_;
};

}  // namespace vorn
