#pragma once

#include <functional>
#include <string>

namespace vorn {

// Where a deep link's PIN goes: the quiz page's and the journey page's
// entry by PIN. The screens that own them set these when they start; until
// then each tells the user that the content cannot be opened yet.
class DeepLinkTargets {
  public:
    using Open = std::function<void(const std::string& pin)>;

    static constexpr const char* NOT_YET_MESSAGE =
        "Este conteúdo ainda não pode ser aberto nesta versão do Vorn.";

    static const Open& openQuiz();
    static void SetOpenQuiz(Open open);
    static const Open& openJourney();
    static void SetOpenJourney(Open open);

    // Back to the defaults (tests, ResetClient).
    static void Reset();
};

}  // namespace vorn
