#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
}

namespace Kestrow {

class SData;

// Base of the objects made from catalog records: spawnables and craftables.
class SObject : public engine::Component {
public:
    // The record this object was made from, or null.
    virtual const SData* GetData() const { return nullptr; }

    static int CountSceneObjects(const SData* data);
    static int CountSceneObjects(const SData* data, engine::Vec3 pos, float range);
    // Makes an object of any record kind: craftables, spawnables, and loot entries (after
    // their drop roll). Null when nothing was made.
    static engine::Object* Create(const SData* data, engine::Vec3 pos);
};

}  // namespace Kestrow
