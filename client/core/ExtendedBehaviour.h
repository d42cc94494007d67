#pragma once

#include <string_view>

#include "client/core/Fhelper.h"
#include "engine/scene/Behaviour.h"

namespace vorn {

// Base of the app's components that are not UI elements (the application
// component, the global toolbox component, the audio manager): a behaviour
// with the two component queries every app component uses.
class ExtendedBehaviour : public engine::Behaviour {
    VORN_COMPONENT(ExtendedBehaviour, engine::Behaviour)

  public:
    ~ExtendedBehaviour() override;

    // The component T on this object, or null.
    template <class T>
    T* C() const {
        return GetComponent<T>();
    }
    // The component T of the first object a scene-wide path query matches
    // (Fhelper::c): throws when the query fails or matches nothing.
    template <class T>
    T* C(std::string_view path, bool useCache) const {
        return Fhelper::c<T>(path, useCache);
    }

  protected:
    ExtendedBehaviour() = default;
};

}  // namespace vorn
