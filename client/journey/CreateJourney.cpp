#include "client/journey/CreateJourney.h"

#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/quiz/ShareSheet.h"
#include "engine/platform/Config.h"

namespace vorn {

void CreateJourney::CreateNewJourney() {
    Msg::Alert("", EDITOR_MISSING);
}

void CreateJourney::EditJourney(const std::string& /*pin*/) {
    Msg::Alert("", EDITOR_MISSING);
}

std::string CreateJourney::ShareLink(const std::string& pin) {
    std::string site = engine::Config::Get("share.siteURL");
    if (site.empty()) site = Server::serverURL();
    // A secure address, as the quiz links: a plain one could be rewritten
    // on the way to the friend who opens it.
    if (site.starts_with("http://")) site = "https://" + site.substr(7);
    if (!site.starts_with("https://")) site = "https://" + site;
    while (site.ends_with("/")) site.pop_back();
    return site + "/share?type=journey&pin=" + pin;
}

void CreateJourney::ShareJourney(const JSON& journey) {
    const std::string pin = journey["pin"].Str();
    const JSON user = Server::user().IsNullRef() ? JSON() : Server::user();
    const std::string text = user["name"].Str() + " te desafiou para a jornada " +
                             journey["name"].Str() + " (" + pin + ")!\nVamos jogar?\n" +
                             ShareLink(pin);
    ShareSheet::Current().Share(SHARE_TITLE, text);
}

}  // namespace vorn
