#pragma once
#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "kestrow/ui/UISlotPanel.h"

namespace engine {
class UiAnimator;
}

namespace Kestrow {

class ItemSlot;
class PlayerCharacter;
class PlayerUI;
class SAction;

// The item menu: opened on a slot by a right click or a long press, it offers the plain
// actions of the slot's item that can be done now. Choosing one first clears the selections
// and closes the menu, then runs the action.
class ActionSelectorUI : public UISlotPanel {
public:
    engine::Ref<engine::UiAnimator> animator;
    engine::Ref<PlayerUI> parent_ui;
    engine::Ref<ItemSlot> slot;
    engine::Ref<UISlotPanel> prev_panel;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Show(ItemSlot* slot);
    using UIPanel::Show;
    void Hide(bool instant = false) override;
    void RefreshSelector();
    void OnClickAction(const SAction* action);
    PlayerCharacter* GetPlayer() const;
    ItemSlot* GetSlot() const;

    static ActionSelectorUI* Get(int player_id);
    static engine::Registry<ActionSelectorUI>::Walk GetAll();

private:
    engine::Registry<ActionSelectorUI>::Membership kind_registered_;
};

}  // namespace Kestrow
