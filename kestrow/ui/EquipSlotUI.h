#pragma once
#include "kestrow/data/DataEnums.h"
#include "kestrow/ui/ItemSlot.h"

namespace Kestrow {

// An equipment cell: its index is the equipment key it shows, so actions and moves read the
// equipped entry through the same slot interface as any other cell.
class EquipSlotUI : public ItemSlot {
public:
    EquipSlot equip_slot = EquipSlot::None;

    static void Reflect(engine::TypeBuilder& t);
};

}  // namespace Kestrow
