#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

// A named object in the scene: a transform, activation, layer and tag, and its components.
// Objects are owned by the World; code keeps Ref<Object>, never raw pointers across frames.
class Object : public Trackable {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool is_static = false;

    // Creates an empty object (active) under an optional parent.
    static Object* Create(const std::string& name, Transform* parent = nullptr);
    // Queues destruction at the end of this frame, or after `delay` scaled seconds.
    static void Destroy(Object* obj, float delay = 0);
    static void Destroy(Component* c, float delay = 0);
    // Keeps a root object across scene loads.
    static void DontDestroyOnLoad(Object* obj);

    ~Object() override;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    bool ActiveSelf() const { return active_self_; }
    bool ActiveInHierarchy() const { return active_in_hierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroy_queued_; }
    bool IsPersistent() const { return persistent_; }
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds a component of a registered kind by name; null when unknown.
    Component* AddComponentByName(const std::string& type_name);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroy_queued_) return p;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroy_queued_) out.push_back(p);
    }
    // Depth-first pre-order over self and descendants.
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const {
        T* found = nullptr;
        Walk(include_inactive, [&](const Object& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
        std::vector<T*> out;
        Walk(include_inactive, [&](const Object& o) {
            o.GetComponents(out);
            return true;
        });
        return out;
    }
    // Self first, then each ancestor.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (T* p = t->GetObject()->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Changes whenever a component is attached or removed, so lookups can be cached.
    uint32_t ComponentsVersion() const { return components_version_; }

    // Scene-wide: the first live component of a kind, or all of them, in creation order.
    template <class T>
    static T* FindObjectOfType(bool include_inactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool include_inactive = false);
    static Object* Find(const std::string& name);

    uint64_t CreationSeq() const { return seq_; }

private:
    friend class World;
    friend class Transform;
    friend class TemplateLoader;
    explicit Object(std::string n);
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged(bool was_active);
    void RefreshActive();
    template <class F>
    void Walk(bool include_inactive, F&& f) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        std::vector<const Object*> stack{this};
        while (!stack.empty()) {
            const Object* o = stack.back();
            stack.pop_back();
            if (!f(*o)) return;
            auto& ch = o->transform_.Children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
                const Object* c = (*it)->GetObject();
                if (include_inactive || c->active_in_hierarchy_) stack.push_back(c);
            }
        }
    }

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t components_version_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool destroy_queued_ = false;
    bool persistent_ = false;
    bool awake_pending_ = false;  // created but not yet awoken (building a template)
    uint64_t seq_ = 0;
    size_t world_index_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace engine

#include "engine/scene/World.h"

namespace engine {
template <class T>
T* Object::FindObjectOfType(bool include_inactive) {
    T* found = nullptr;
    World::ForEachObject([&](Object& o) {
        if (!include_inactive && !o.ActiveInHierarchy()) return true;
        found = o.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}
template <class T>
std::vector<T*> Object::FindObjectsOfType(bool include_inactive) {
    std::vector<T*> out;
    World::ForEachObject([&](Object& o) {
        if (include_inactive || o.ActiveInHierarchy()) o.GetComponents(out);
        return true;
    });
    return out;
}
}  // namespace engine
