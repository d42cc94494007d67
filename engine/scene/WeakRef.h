#pragma once

#include <memory>

#include "engine/scene/Object.h"

namespace engine {

// A non-owning reference to a game object or component that knows when its
// target has been destroyed: Get() then returns null. Cheap to copy.
template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    // Implicit so that a raw pointer can be stored where a reference is kept.
    WeakRef(T* object)  // NOLINT(google-explicit-constructor)
        : object_(object), lifeline_(object ? object->lifeline_ : nullptr) {}

    // The target, or null when it was destroyed (or never set).
    T* Get() const { return lifeline_ && lifeline_->object ? object_ : nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    // Only on a live reference: test it first.
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { *this = WeakRef(); }

    // Two references are equal when they were made from the same object.
    friend bool operator==(const WeakRef& a, const WeakRef& b) {
        return a.lifeline_ == b.lifeline_;
    }

  private:
    T* object_ = nullptr;
    std::shared_ptr<Object::Lifeline> lifeline_;
};

}  // namespace engine
