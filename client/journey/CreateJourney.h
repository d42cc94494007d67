#pragma once

#include <string>

#include "client/data/JSON.h"

namespace vorn {

// The journey editor's entry points. The editor's screens are not in this
// version yet: creating and editing tell the user so; sharing works.
class CreateJourney {
  public:
    static constexpr const char* SHARE_TITLE = "Venha conferir essa jornada!";
    static constexpr const char* EDITOR_MISSING =
        "O editor de jornadas ainda não está disponível nesta versão.";

    static void CreateNewJourney();
    static void EditJourney(const std::string& pin);
    // The device's share sheet with the journey's challenge and link.
    static void ShareJourney(const JSON& journey);
    static std::string ShareLink(const std::string& pin);
};

}  // namespace vorn
