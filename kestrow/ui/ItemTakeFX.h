#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "kestrow/data/DataEnums.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class ItemData;

// A picked-up item's spark flying from the ground to the slot that receives it.
class ItemTakeFX : public engine::Component {
public:
    static constexpr float kLifetime = 2;

    float fx_speed = 10;
    const ItemData* item = nullptr;
    InventoryType inventory_target = InventoryType::Inventory;
    int slot_target = -1;

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;

    static void DoTakeFX(engine::Vec3 pos, const ItemData* item, InventoryType inventory_type,
                         int target_slot);
    void Step(float dt);

private:
    float timer_ = 0;
    float start_dist_ = 0;
};

}  // namespace Kestrow
