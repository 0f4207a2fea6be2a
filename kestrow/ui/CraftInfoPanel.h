#pragma once
#include "kestrow/ui/UISlotPanel.h"

namespace Kestrow {

class CraftData;
class PlayerCharacter;

// One recipe: Title, Desc, the cost lines Cost0, Cost1, ... (have/need, red when short), the
// UsedIn line, the quantity (Minus, Quantity, Plus) and the CraftButton. The three buttons are
// key slots; Escape goes back to the recipes.
class CraftInfoPanel : public UISlotPanel {
public:
    int player_id = 0;
    int quantity = 1;
    int quantity_max = 20;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Hide(bool instant = false) override;

    static CraftInfoPanel* Get(int player_id);
    void ShowData(const CraftData* data);
    const CraftData* GetData() const { return data_; }
    void RefreshPanel() override;
    int CraftButtonSlot() const;
    void OnClickCraft();
    void OnClickPlus();
    void OnClickMinus();
    PlayerCharacter* GetPlayer() const;

private:
    const CraftData* data_ = nullptr;
    float update_timer_ = 0;
};

}  // namespace Kestrow
