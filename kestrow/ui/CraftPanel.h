#pragma once
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "kestrow/player/CraftRecipes.h"
#include "kestrow/ui/UISlotPanel.h"

namespace engine {
class UiButton;
class UiText;
}  // namespace engine

namespace Kestrow {

class CraftStation;
class GroupData;
class PlayerCharacter;

// The column of recipe categories, with the search box and the "can make now" filter that
// narrow the recipe column. Its slots are the children Categories/Cat0, Cat1, ... (a button
// with a Label text each). Its buttons are key slots too: opened by keys it takes the focus,
// Return presses a button and Escape closes it.
class CraftPanel : public UISlotPanel {
public:
    int player_id = 0;
    int selected_slot = -1;
    std::vector<const GroupData*> default_categories;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Toggle(bool instant = false) override;
    void Show(bool instant = false) override;
    void Hide(bool instant = false) override;

    static CraftPanel* Get(int player_id);
    static engine::Registry<CraftPanel>::Walk GetAll();
    PlayerCharacter* GetPlayer() const;

    void RefreshCategories();
    void OnClickCategory(int slot);
    void OnClickSearch();
    void OnClickCanMake();
    void OnClickClearSearch();
    void SetSearch(const std::string& text);
    void CancelSelection();
    const GroupData* GetSelected() const;
    const std::vector<const GroupData*>& ShownCategories() const { return shown_; }
    const CraftRecipes::Filter& GetFilter() const { return filter_; }
    bool IsTyping() const { return typing_; }

private:
    void RefreshTexts();
    void TypeKeys();
    // The key slot of a category button (-1 when there is none).
    int CategorySlot(int category) const;

    engine::Registry<CraftPanel>::Membership registered_;
    std::vector<const GroupData*> shown_;
    CraftRecipes::Filter filter_;
    const CraftStation* last_station_ = nullptr;
    bool station_seen_ = false;
    bool typing_ = false;
    float refresh_timer_ = 0;
};

}  // namespace Kestrow
