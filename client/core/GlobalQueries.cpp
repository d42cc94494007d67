/*
 * Forwards scene queries to Fhelper and screen requests to a function that LinkRootScreens stores.
 */
#include "client/core/GlobalQueries.h"

#include <utility>

namespace vorn {

namespace {

GlobalQueries::RootScreens rootScreens;

}  // namespace

Fhelper GlobalQueries::F(std::string_view path, bool useCache) {
    return Fhelper::f(path, useCache);
}

engine::RectTransform* GlobalQueries::C(std::string_view path, bool useCache) {
    return Fhelper::c<engine::RectTransform>(path, useCache);
}

ScreenUI* GlobalQueries::OpenScreen(const std::string& name) {
    // Before a link is set the stored function is empty, and calling it would throw, so the answer
    // is null.
    return rootScreens ? rootScreens(name, true) : nullptr;
}

ScreenUI* GlobalQueries::CloseScreen(const std::string& name) {
    return rootScreens ? rootScreens(name, false) : nullptr;
}

void GlobalQueries::LinkRootScreens(RootScreens link) {
    rootScreens = std::move(link);
}

}  // namespace vorn
