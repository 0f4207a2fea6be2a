/*
 * Keeps a marker at the pointer while a stack is being dragged and names the action the stack
 * would do on the object beneath it. Step does the work each frame: the slot and object lookups
 * are refreshed on a timer and kept in Refs, while visibility, position and title are worked out
 * every time from what those Refs hold.
 */
#include "kestrow/ui/ItemDragFX.h"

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
ItemDragFX* g_item_drag_fx = nullptr;
}

KESTROW_REGISTER_COMPONENT(ItemDragFX);

ItemDragFX::~ItemDragFX() {
    // Cleared only if it still points here, so destroying an older instance does not drop a newer
    // one that has taken over in Awake.
    if (g_item_drag_fx == this) g_item_drag_fx = nullptr;
}

void ItemDragFX::Reflect(engine::TypeBuilder& t) {
    t.Field("icon_group", &ItemDragFX::icon_group)
        .Field("title", &ItemDragFX::title)
        .Field("refresh_rate", &ItemDragFX::refresh_rate);
}

void ItemDragFX::Awake() {
    g_item_drag_fx = this;
    // Without a named group the whole template is the marker: its first child.
    if (!icon_group && GetTransform().ChildCount() > 0) icon_group = GetTransform().GetChild(0)->GetObject();
    item_fx::SetShown(icon_group.get(), false);
}

void ItemDragFX::OnDestroy() {
    if (g_item_drag_fx == this) g_item_drag_fx = nullptr;
}

ItemDragFX* ItemDragFX::Get() { return g_item_drag_fx; }

// Unscaled time keeps the marker refreshing while game time is slowed or stopped.
void ItemDragFX::LateUpdate() { Step(engine::Time::UnscaledDeltaTime()); }

bool ItemDragFX::IsShowing() const {
    const engine::Object* g = icon_group.get();
    return g && g->ActiveSelf();
}

void ItemDragFX::Step(float dt) {
    timer_ += dt;
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (timer_ > refresh_rate) {
        timer_ = 0;
        current_slot = ItemSlotPanel::GetDragSlotInAllPanels();
        current_select = mouse ? mouse->GetNearestRaycastList(GetTransform().Position()) : nullptr;
    }
    ItemSlot* slot = current_slot.get();
    // The slot may date from an earlier frame, so the drag is checked again and the marker hides
    // without waiting for the next refresh.
    if (slot && !slot->IsDrag()) slot = nullptr;
    PlayerControls* first = PlayerControls::GetFirst();
    const bool gamepad = first && first->gamepad_controls;
    item_fx::SetShown(icon_group.get(), slot && !gamepad && slot->GetItem());
    if (mouse) GetTransform().SetPosition(mouse->GetPointingPos());
    if (engine::UiText* t = title.get()) {
        const ItemData* item = slot ? slot->GetItem() : nullptr;
        Selectable* target = current_select.get();
        const auto* merge =
            item && target ? dynamic_cast<const MAction*>(item->FindMergeAction(target)) : nullptr;
        PlayerCharacter* p = PlayerCharacter::GetFirst();
        // merge is set only when target is, so testing merge first makes the call on target valid;
        // the player must also be within use range.
        const bool can = merge && p && target->IsInUseRange(p) && merge->CanDoAction(p, slot, target);
        t->SetText(can ? merge->GetTitle() : std::string());
        t->SetEnabled(can);
    }
}

}  // namespace Kestrow
