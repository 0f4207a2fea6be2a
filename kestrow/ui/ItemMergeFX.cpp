/*
 * Holds a hint over one object and shows it while the selected stack has an action that some
 * player can do on that object. Start settles which object that is; Step, run each LateUpdate,
 * follows it, turns to the camera and decides visibility, and destroys the hint's own object once
 * the target is gone.
 */
#include "kestrow/ui/ItemMergeFX.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiText.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/ItemFXCommon.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/ui/ItemSlotPanel.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(ItemMergeFX);

void ItemMergeFX::Reflect(engine::TypeBuilder& t) {
    t.Field("icon_group", &ItemMergeFX::icon_group).Field("title", &ItemMergeFX::title);
}

void ItemMergeFX::Awake() {
    if (!icon_group && GetTransform().ChildCount() > 0) icon_group = GetTransform().GetChild(0)->GetObject();
    item_fx::SetShown(icon_group.get(), false);
}

void ItemMergeFX::Start() {
    // Objects make their hint at their own place without naming themselves: the hint takes the
    // object standing exactly where it was made.
    if (!target) target = Selectable::GetNearest(GetTransform().Position(), 0.05f);
    had_target_ = target.get() != nullptr;
}

void ItemMergeFX::LateUpdate() { Step(); }

bool ItemMergeFX::IsShowing() const {
    const engine::Object* g = icon_group.get();
    return g && g->ActiveSelf();
}

void ItemMergeFX::Step() {
    Selectable* s = target.get();
    if (!s || s->IsDestroyed()) {
        // Before Start has run, an empty target may just not have been looked up yet, so the hint
        // waits; afterwards it removes itself, even if Start found nothing.
        if (had_target_ || HasStarted()) engine::Object::Destroy(GetObject());
        return;
    }
    bool show = false;
    // An inactive target leaves show false, so the hint hides but lives on and can return when the
    // target is active again.
    if (s->GetObject()->ActiveInHierarchy()) {
        GetTransform().SetPosition(s->GetTransform().Position());
        item_fx::FaceCamera(GetTransform());
        ItemSlot* slot = ItemSlotPanel::GetSelectedSlotInAllPanels();
        const ItemData* item = slot ? slot->GetItem() : nullptr;
        const auto* merge = item ? dynamic_cast<const MAction*>(item->FindMergeAction(s)) : nullptr;
        if (merge)
            for (PlayerCharacter* p : PlayerCharacter::GetAll())
                if (merge->CanDoAction(p, slot, s)) {
                    show = true;
                    break;
                }
        // show is true only after merge was found non-null, which makes the title call valid.
        if (engine::UiText* t = title.get()) t->SetText(show ? merge->GetTitle() : std::string());
    }
    item_fx::SetShown(icon_group.get(), show);
}

}  // namespace Kestrow
