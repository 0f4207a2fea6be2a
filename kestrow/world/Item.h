#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Reflection.h"
#include "kestrow/world/Craftable.h"

namespace Kestrow {

class GroupData;
class ItemData;
class Selectable;
class UniqueID;
struct DroppedItemData;

// An item lying in the world. A spawned one is saved as a DroppedItemData; an authored one is
// marked removed in the saved game once it is gone.
class Item : public Craftable {
public:
    const ItemData* data = nullptr;
    int quantity = 1;
    float auto_collect_range = 0;
    bool snap_to_ground = true;
    std::string take_audio;  // sound name
    engine::TemplateRef take_fx;
    bool was_spawned = false;

    engine::Event<> onTake;
    engine::Event<> onDestroy;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const CraftData* GetCraftData() const override;

    static Item* Create(const ItemData* data, engine::Vec3 pos, int quantity);
    // Keeps the stack's uid and durability (a record with that uid is replaced).
    static Item* Create(const ItemData* data, engine::Vec3 pos, int quantity, float durability,
                        const std::string& uid);
    static Item* Spawn(const std::string& uid, engine::Transform* parent);

    void TakeItem();
    void SpoilItem();
    void EatItem();
    void DestroyItem();
    bool IsDestroyed() const { return destroyed_; }

    std::string GetUID() const;
    bool HasUID() const { return !GetUID().empty(); }
    bool HasGroup(const GroupData* group) const;
    Selectable* GetSelectable() const;
    DroppedItemData* SaveData() const;

    static Item* GetNearest(engine::Vec3 pos, float range);
    static int CountInRange(engine::Vec3 pos, float range);
    static int CountInRange(const ItemData* data, engine::Vec3 pos, float range);
    static std::vector<Item*> GetAllOf(const ItemData* data);
    static Item* GetByUID(const std::string& uid);
    static engine::Registry<Item>::Walk GetAll();

    // Drops the item onto the ground below it.
    void SnapToGround();

private:
    engine::Registry<Item>::Membership registered_;
    bool destroyed_ = false;
    // Found once: an item's companions never change.
    engine::Ref<Selectable> selectable_;
    engine::Ref<UniqueID> unique_id_;
};

}  // namespace Kestrow
