/*
 * Adds equip_slot to the reflected fields of ItemSlot; EquipPanel copies it into the cell's index
 * on waking.
 */
#include "kestrow/ui/EquipSlotUI.h"

#include "kestrow/data/CatalogCodecs.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(EquipSlotUI);

void EquipSlotUI::Reflect(engine::TypeBuilder& t) {
    ItemSlot::Reflect(t);
    t.Field("equip_slot", &EquipSlotUI::equip_slot);
}

}  // namespace Kestrow
