#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "kestrow/world/Craftable.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class ConstructionData;
class Destructible;
class GroupData;
struct BuiltConstructionData;

// A built structure: saved as a BuiltConstructionData when its placement finishes, re-created
// from that record when a scene starts, the record dropped when it is destroyed.
class Construction : public Craftable {
public:
    const ConstructionData* data = nullptr;
    bool was_spawned = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    const CraftData* GetCraftData() const override;

    bool IsBuilt() const;
    // Dead once its hit points are gone; one without a Destructible cannot be hurt.
    bool IsDead() const;
    bool HasUID() const { return !GetUID().empty(); }
    std::string GetUID() const;
    bool HasGroup(const GroupData* group) const;
    BuiltConstructionData* SaveData() const;
    // Destroys it through its hit points (loot, contents spilled), else removes it.
    void Kill();
    // Removes the construction and its saved record (or marks an authored one removed), with
    // no loot: what picking it back up does.
    void Remove();
    Destructible* GetDestructible() const;

    static Construction* CreateBuildMode(const ConstructionData* data, engine::Vec3 pos);
    static Construction* Create(const ConstructionData* data, engine::Vec3 pos);
    static Construction* Create(const ConstructionData* data, engine::Vec3 pos, engine::Quat rot);
    static Construction* Spawn(const std::string& uid, engine::Transform* parent);

    static Construction* GetNearest(engine::Vec3 pos, float range);
    static int CountInRange(engine::Vec3 pos, float range);
    static int CountInRange(const ConstructionData* data, engine::Vec3 pos, float range);
    static Construction* GetByUID(const std::string& uid);
    static std::vector<Construction*> GetAllOf(const ConstructionData* data);
    static engine::Registry<Construction>::Walk GetAll();

private:
    void OnBuilt();
    void ShareGroups();
    void OnSelectableGone();

    engine::Registry<Construction>::Membership registered_;
    // Kept from creation: a dying object hides its components from lookups.
    mutable engine::Ref<Destructible> destruct_;
    bool record_dropped_ = false;
    mutable std::string known_uid_;
};

}  // namespace Kestrow
