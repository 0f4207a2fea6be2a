#pragma once
#include <string>

#include "engine/core/Registry.h"
#include "kestrow/ui/ItemSlotPanel.h"

namespace Kestrow {

// The inventory of the equipped bag, shown while one is worn (the HUD calls it every frame).
class BagPanel : public ItemSlotPanel {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;

    void ShowBag(PlayerCharacter* player, const std::string& uid, int max);
    void HideBag();
    const std::string& GetStorageUID() const { return GetInventoryUID(); }

    static BagPanel* Get(int player_id);
    static engine::Registry<BagPanel>::Walk GetAll();

private:
    engine::Registry<BagPanel>::Membership kind_registered_;
};

}  // namespace Kestrow
