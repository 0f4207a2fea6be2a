#include "kestrow/ui/BagPanel.h"

#include "engine/scene/Reflection.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/InventoryData.h"

namespace Kestrow {
namespace {
engine::Registry<BagPanel>& BagPanelList() {
    static engine::Registry<BagPanel> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(BagPanel);

void BagPanel::Reflect(engine::TypeBuilder& t) { ItemSlotPanel::Reflect(t); }

void BagPanel::Awake() {
    ItemSlotPanel::Awake();
    kind_registered_.Join(BagPanelList(), this);
    unfocus_when_out = true;
}

void BagPanel::OnDestroy() {
    kind_registered_.Leave();
    ItemSlotPanel::OnDestroy();
}

void BagPanel::ShowBag(PlayerCharacter* player, const std::string& uid, int max) {
    if (uid.empty()) return;
    SetPlayer(player);
    // A bag worn for the first time has no inventory yet: it gets one with its own room.
    if (!InventoryData::Exists(uid))
        if (InventoryData* inv = InventoryData::Get(InventoryType::Bag, uid); inv && max > 0) inv->size = max;
    // Re-applied every frame by the HUD: only a change of bag is a new inventory.
    if (uid != inventory_uid || inventory_type != InventoryType::Bag)
        SetInventory(InventoryType::Bag, uid, max);
    SetVisible(true);
}

void BagPanel::HideBag() {
    inventory_uid.clear();
    SetVisible(false);
}

BagPanel* BagPanel::Get(int player_id) {
    return BagPanelList().Find(
        [&](BagPanel* p) { return p->GetPlayer() && p->GetPlayer()->player_id == player_id; });
}

engine::Registry<BagPanel>::Walk BagPanel::GetAll() { return BagPanelList().All(); }

}  // namespace Kestrow
