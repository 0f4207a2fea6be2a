/*
 * Flies an effect object from a world point to an inventory slot, shrinking it on the way.
 * DoTakeFX creates it and sets its target, which has to happen before Start, since Start destroys
 * an effect without a slot. Step then chases the slot's current position each frame and ends on
 * arrival, on timeout or when the slot is empty.
 */
#include "kestrow/ui/ItemTakeFX.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemFXCommon.h"
#include "kestrow/ui/ItemSlotPanel.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(ItemTakeFX);

void ItemTakeFX::Reflect(engine::TypeBuilder& t) { t.Field("fx_speed", &ItemTakeFX::fx_speed); }

void ItemTakeFX::DoTakeFX(engine::Vec3 pos, const ItemData* item, InventoryType inventory_type,
                          int target_slot) {
    const AssetData& assets = AssetData::Get();
    // With no effect template set or found, the pickup simply has no effect.
    if (!assets.item_take_fx.IsSet() || !engine::TemplateLibrary::Exists(assets.item_take_fx.name)) return;
    engine::Object* o = engine::TemplateLoader::Instantiate(assets.item_take_fx.name, pos);
    ItemTakeFX* fx = o ? o->GetComponent<ItemTakeFX>() : nullptr;
    if (o && !fx) fx = o->AddComponent<ItemTakeFX>();
    if (!fx) return;
    fx->item = item;
    fx->inventory_target = inventory_type;
    fx->slot_target = target_slot;
}

void ItemTakeFX::Start() {
    if (slot_target < 0) engine::Object::Destroy(GetObject());
}

void ItemTakeFX::Update() { Step(engine::Time::DeltaTime()); }

void ItemTakeFX::Step(float dt) {
    if (GetObject()->IsDestroyed()) return;
    timer_ += dt;
    ItemSlotPanel* panel = ItemSlotPanel::Get(inventory_target);
    InventoryData* inv = panel ? panel->GetInventory() : nullptr;
    if (!inv || !inv->GetInventoryItem(slot_target) || timer_ > kLifetime) {
        engine::Object::Destroy(GetObject());
        return;
    }
    engine::Transform& t = GetTransform();
    const engine::Vec3 goal = panel->GetSlotWorldPosition(slot_target);
    const engine::Vec3 to = goal - t.Position();
    const float dist = glm::length(to);
    // Taken once as the measure for the scale, and kept above zero because it is a divisor.
    if (start_dist_ <= 0) start_dist_ = std::max(dist, 0.001f);
    // Ending here also keeps the division by dist below away from zero.
    if (dist < 0.1f) {
        engine::Object::Destroy(GetObject());
        return;
    }
    // The step is capped at the distance left. At speed 10 and a frame of 0.05 it moves 0.5, but
    // with 0.3 left it moves 0.3.
    t.SetPosition(t.Position() + to / dist * std::min(dist, fx_speed * dt));
    t.SetLocalScale(engine::Vec3(std::clamp(dist / start_dist_, 0.05f, 1.0f)));
    item_fx::FaceCamera(t);
}

}  // namespace Kestrow
