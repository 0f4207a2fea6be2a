#pragma once
#include <vector>

#include "kestrow/ui/UISlotPanel.h"

namespace Kestrow {

class CraftData;
class GroupData;
class PlayerCharacter;

// The recipes of the chosen category: children Title and Slot0, Slot1, ... (a button with a
// Label text each), key slots too: Return opens a recipe, Escape goes back to the categories.
class CraftSubPanel : public UISlotPanel {
public:
    int player_id = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Show(bool instant = false) override;
    void Hide(bool instant = false) override;

    static CraftSubPanel* Get(int player_id);
    void ShowCategory(const GroupData* group);
    const GroupData* GetCurrentCategory() const { return current_category_; }
    void RefreshCraftPanel();
    void OnClickSlot(int slot);
    void CancelSelection();
    const std::vector<const CraftData*>& ShownRecipes() const { return shown_; }

private:
    const GroupData* current_category_ = nullptr;
    std::vector<const CraftData*> shown_;
    float refresh_timer_ = 0;
};

}  // namespace Kestrow
