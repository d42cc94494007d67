#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/Fhelper.h"
#include "engine/scene/RectTransform.h"

namespace vorn {

class ScreenUI;

// The toolbox's scene-wide short forms: path queries from the top of the
// scene (the first segment names an active object), optionally cached, and
// opening and closing root screens by name. A base of Global.
class GlobalQueries {
  public:
    // Fhelper::f(path, useCache).
    static Fhelper F(std::string_view path, bool useCache = false);
    // The rectangle of the first match; throws "C: Fail to get <...".
    static engine::RectTransform* C(std::string_view path, bool useCache = false);
    template <class T>
    static T* C(std::string_view path, bool useCache = false) {
        return Fhelper::c<T>(path, useCache);
    }
    template <class T>
    static std::vector<T*> Cs(std::string_view path, bool useCache = false) {
        return Fhelper::cs<T>(path, useCache);
    }

    // ScreenUI::OpenRootScreen / CloseRootScreen, through the screen tree's
    // link; null without one.
    static ScreenUI* OpenScreen(const std::string& name);
    static ScreenUI* CloseScreen(const std::string& name);

    // The screen tree sits above the toolbox: it gives the function that
    // opens (true) or closes (false) a root screen by name. Set once at
    // start-up.
    using RootScreens = std::function<ScreenUI*(const std::string& name, bool open)>;
    static void LinkRootScreens(RootScreens rootScreens);
};

}  // namespace vorn
