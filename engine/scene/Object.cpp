/*
 * Gives each object its id and a shared liveness record, and vets both kinds of destruction before
 * World queues it or DestroyNow runs.
 */
#include "engine/scene/Object.h"

#include "engine/scene/World.h"

namespace engine {

namespace {
std::uint64_t g_nextInstanceId = 1;
}  // namespace

Object::Object() : lifeline_(std::make_shared<Lifeline>()), instanceId_(g_nextInstanceId++) {
    lifeline_->object = this;
}

Object::~Object() {
    lifeline_->object = nullptr;
}

void Object::Destroy(Object* object) {
    if (!object || !object->IsAlive() || object->destroyPending_) return;
    if (!object->CheckDestroyable()) return;
    object->destroyPending_ = true;
    World::QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (!object->CheckDestroyable()) return;
    // While this scope is open nothing buried is freed, so the object's memory outlives its own
    // DestroyNow.
    World::DispatchScope scope;
    object->DestroyNow();
}

}  // namespace engine
