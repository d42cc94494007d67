/*
 * Forwards calls to Fhelper's path lookups and to ScreenUI's opening and closing of root screens,
 * adding no state, checks or error handling of its own.
 */
#include "client/ui/GlobalQueries.h"

#include "client/ui/ScreenUI.h"

Fhelper GlobalQueries::F(std::string_view path, bool useCache) {
    return Fhelper::f(path, useCache);
}

engine::RectTransform* GlobalQueries::C(std::string_view path, bool useCache) {
    return Fhelper::c<engine::RectTransform>(path, useCache);
}

ScreenUI* GlobalQueries::OpenScreen(const std::string& name) {
    return ScreenUI::OpenRootScreen(name);
}

ScreenUI* GlobalQueries::CloseScreen(const std::string& name) {
    return ScreenUI::CloseRootScreen(name);
}
