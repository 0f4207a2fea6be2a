/*
 * Keeps a marker at the pointer while a slot with an item is selected and names the merge action
 * between that item and the object under the pointer. Step refreshes the selected slot and the
 * object on a timer, then uses these kept references every frame to set visibility, position and
 * title. The latest instance to run Awake takes over as the one Get returns.
 */
#include "kestrow/ui/ItemSelectedFX.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiText.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/ItemFXCommon.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/ui/ItemSlotPanel.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
ItemSelectedFX* g_item_selected_fx = nullptr;
}

KESTROW_REGISTER_COMPONENT(ItemSelectedFX);

ItemSelectedFX::~ItemSelectedFX() {
    // An older instance going away must not clear a newer one that registered after it.
    if (g_item_selected_fx == this) g_item_selected_fx = nullptr;
}

void ItemSelectedFX::Reflect(engine::TypeBuilder& t) {
    t.Field("icon_group", &ItemSelectedFX::icon_group)
        .Field("title", &ItemSelectedFX::title)
        .Field("refresh_rate", &ItemSelectedFX::refresh_rate);
}

void ItemSelectedFX::Awake() {
    g_item_selected_fx = this;
    if (!icon_group && GetTransform().ChildCount() > 0) icon_group = GetTransform().GetChild(0)->GetObject();
    item_fx::SetShown(icon_group.get(), false);
}

void ItemSelectedFX::OnDestroy() {
    if (g_item_selected_fx == this) g_item_selected_fx = nullptr;
}

ItemSelectedFX* ItemSelectedFX::Get() { return g_item_selected_fx; }

// Unscaled time lets the refresh go on while game time is stopped.
void ItemSelectedFX::LateUpdate() { Step(engine::Time::UnscaledDeltaTime()); }

void ItemSelectedFX::Step(float dt) {
    timer_ += dt;
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (timer_ > refresh_rate) {
        timer_ = 0;
        current_slot = ItemSlotPanel::GetSelectedSlotInAllPanels();
        // The search uses the position left by an earlier Step, as the marker moves to the pointer
        // only further down.
        current_select = mouse ? mouse->GetNearestRaycastList(GetTransform().Position()) : nullptr;
    }
    ItemSlot* slot = current_slot.get();
    PlayerControls* first = PlayerControls::GetFirst();
    const bool gamepad = first && first->gamepad_controls;
    item_fx::SetShown(icon_group.get(), slot && !gamepad && slot->GetItem());
    if (mouse) GetTransform().SetPosition(mouse->GetPointingPos());
    if (engine::UiText* t = title.get()) {
        const ItemData* item = slot ? slot->GetItem() : nullptr;
        Selectable* target = current_select.get();
        const auto* merge =
            item && target ? dynamic_cast<const MAction*>(item->FindMergeAction(target)) : nullptr;
        const bool can = merge && merge->CanDoAction(PlayerCharacter::GetFirst(), slot, target);
        // The title is written whenever an action exists, but stays disabled while the action
        // cannot be done; without one the text is emptied.
        t->SetText(merge ? merge->GetTitle() : std::string());
        t->SetEnabled(can);
    }
}

}  // namespace Kestrow
