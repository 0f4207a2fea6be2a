/*
 * Creates scene objects, attaches components to them and keeps their effective active state in
 * step with the hierarchy. World owns the objects and carries out destruction and activation
 * callbacks; the code here updates the flags first and then notifies it.
 */
#include "engine/scene/Object.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"

namespace engine {

Object::Object(std::string n) : name(std::move(n)), transform_(this) {}

Object::~Object() = default;

Object* Object::Create(const std::string& name, Transform* parent) {
    Object* o = World::Adopt(std::unique_ptr<Object>(new Object(name)));
    if (parent) o->transform_.SetParent(parent, false);
    return o;
}

void Object::Destroy(Object* obj, float delay) {
    if (obj) World::QueueDestroy(obj, delay);
}
void Object::Destroy(Component* c, float delay) {
    if (c) World::QueueDestroy(c, delay);
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj) return;
    // Detached first, since the persistent flag is set on this object alone and is meant for a
    // root.
    obj->transform_.SetParent(nullptr);
    obj->persistent_ = true;
}

Object* Object::Find(const std::string& name) {
    Object* found = nullptr;
    World::ForEachObject([&](Object& o) {
        if (o.ActiveInHierarchy() && o.name == name) found = &o;
        return found == nullptr;
    });
    return found;
}

Component* Object::AddComponentByName(const std::string& type_name) {
    const TypeInfo* t = TypeRegistry::Find(type_name);
    if (!t || !t->create) return nullptr;
    auto c = t->create();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

// The owner, sequence number and kind are set before AwakeComponent, so Awake can already use
// them. The counter is shared by all objects, giving one creation order across the scene. While
// awake is pending or the object is inactive, the component is only stored.
void Object::Attach(std::unique_ptr<Component> c) {
    static uint64_t next_seq = 0;
    Component* raw = c.get();
    raw->object_ = this;
    raw->seq_ = ++next_seq;
    if (!raw->type_) raw->type_ = TypeRegistry::FindFor(*raw);
    components_.push_back(std::move(c));
    ++components_version_;
    if (!awake_pending_ && active_in_hierarchy_) World::AwakeComponent(raw);
}

void Object::SetActive(bool active) {
    if (active_self_ == active) return;
    bool was = active_in_hierarchy_;
    active_self_ = active;
    RefreshActive();
    // Under an inactive parent, active_self_ changes but the effective flag stays false, so World
    // is not told.
    if (was != active_in_hierarchy_) World::ActivateChanged(this, active_in_hierarchy_);
}

void Object::RefreshActive() {
    // Recompute the effective flag for this subtree.
    std::vector<Object*> stack{this};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        Transform* p = o->transform_.Parent();
        // A parent's flag is written before its children are pushed, so each child reads a fresh
        // value.
        o->active_in_hierarchy_ = o->active_self_ && (!p || p->GetObject()->active_in_hierarchy_);
        for (Transform* c : o->transform_.Children()) stack.push_back(c->GetObject());
    }
}

// `was_active` must be the effective flag from before the move, or the change cannot be detected.
void Object::OnParentChanged(bool was_active) {
    RefreshActive();
    if (was_active != active_in_hierarchy_) World::ActivateChanged(this, active_in_hierarchy_);
}

}  // namespace engine
