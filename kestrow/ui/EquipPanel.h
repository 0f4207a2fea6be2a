#pragma once
#include "engine/core/Registry.h"
#include "kestrow/ui/ItemSlotPanel.h"

namespace Kestrow {

// The player's equipment: one cell per equipment key, never hidden.
class EquipPanel : public ItemSlotPanel {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;
    void InitPanel() override;
    void RefreshPanel() override;

    static EquipPanel* Get(int player_id);
    static engine::Registry<EquipPanel>::Walk GetAll();

private:
    engine::Registry<EquipPanel>::Membership kind_registered_;
};

}  // namespace Kestrow
