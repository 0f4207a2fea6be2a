#pragma once
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "kestrow/ui/ItemSlotPanel.h"

namespace engine {
class Object;
}

namespace Kestrow {

class PlayerCharacterInventory;

// The player's main inventory. Its last cells stay locked behind covers until a rewarded video
// opens them for good (a flag in the settings store).
class InventoryPanel : public ItemSlotPanel {
public:
    engine::Ref<engine::Object> VideoBtn;
    std::vector<engine::Ref<engine::Object>> Panel;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;
    void InitPanel() override;
    // The sort key sorts, as the Sort button does (the quick slot keys come through the slots).
    void Update() override;

    void VideoclickAdd();
    void VideoBtnEnable();
    // What the answer to the video request does (the request itself goes to the native host).
    void OnVideoResult(bool success);
    // The sort button: stacks merged and ordered by category, then id; locked cells stay.
    void OnClickSort();

    static InventoryPanel* Get(int player_id);
    static engine::Registry<InventoryPanel>::Walk GetAll();

protected:
    void AfterClick() override;

private:
    void ShowMainInventory();
    engine::Registry<InventoryPanel>::Membership kind_registered_;
    engine::Ref<PlayerCharacterInventory> take_fx_source_;
};

}  // namespace Kestrow
