#pragma once

#include <functional>
#include <string>

namespace vorn {

// Where the home screen hands over a quiz or a journey by PIN (the sponsor
// button, the public journey lists). The quiz and journey screens link their
// entries here when they exist; until then an entry is logged and the player
// is told it is not there yet.
class PlayEntries {
  public:
    static constexpr const char* NOT_AVAILABLE = "Esse recurso ainda não está disponível.";

    using Entry = std::function<void(const std::string& pin)>;
    struct Links {
        Entry enterQuiz;
        Entry enterJourney;
    };
    static void Link(Links links);

    static void EnterQuiz(const std::string& pin);
    static void EnterJourney(const std::string& pin);

    static void Reset();
};

}  // namespace vorn
