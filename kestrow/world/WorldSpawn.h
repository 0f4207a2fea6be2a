#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace Kestrow {

// Shared steps of re-creating saved objects.
struct WorldSpawn {
    // The scene saved records are written for and matched against.
    static std::string ActiveScene();
    // Instantiates a template at a pose under a parent, with a uid; null (and a log line) when
    // the template cannot be built.
    static engine::Object* Instantiate(const std::string& template_name, engine::Vec3 pos, engine::Quat rot,
                                       engine::Transform* parent, const std::string& uid);
    static engine::Object* InstantiateOwnRotation(const std::string& template_name, engine::Vec3 pos,
                                                  engine::Transform* parent, const std::string& uid);
    // Instantiate, then the object's T; an object built without one is destroyed again.
    template <class T>
    static T* InstantiateAs(const std::string& template_name, engine::Vec3 pos, engine::Quat rot,
                            engine::Transform* parent, const std::string& uid) {
        engine::Object* o = Instantiate(template_name, pos, rot, parent, uid);
        T* c = o ? o->GetComponent<T>() : nullptr;
        if (!c && o) engine::Object::Destroy(o);
        return c;
    }
};

}  // namespace Kestrow
