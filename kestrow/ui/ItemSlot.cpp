/*
 * Draws one inventory cell and answers questions about the stack behind it. A panel pushes the
 * look in through SetSlot, then SetDurability and SetFilter, an order that matters because filling
 * a slot first hides the durability text and the tint. Item and quantity queries go the other way:
 * they reach the live inventory through the parent panel, or through the slot's own uid when it
 * has no such panel, and use the pushed values only when no inventory is found. Each widget may be
 * missing, and its part of the display is then skipped. Only the highlight is stepped every frame.
 */
#include "kestrow/ui/ItemSlot.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemIcons.h"
#include "kestrow/ui/ItemSlotPanel.h"
#include "kestrow/ui/TheUI.h"

namespace Kestrow {
namespace {
void ItemSlotSetShown(engine::Component* c, bool shown) {
    // Compares the object's own flag first, so a refresh that changes nothing makes no SetActive
    // call.
    if (c && c->GetObject()->ActiveSelf() != shown) c->GetObject()->SetActive(shown);
}
}  // namespace

KESTROW_REGISTER_COMPONENT(ItemSlot);

void ItemSlot::Reflect(engine::TypeBuilder& t) {
    UISlot::Reflect(t);
    t.Field("icon", &ItemSlot::icon)
        .Field("value", &ItemSlot::value)
        .Field("title", &ItemSlot::title)
        .Field("dura", &ItemSlot::dura)
        .Field("default_icon", &ItemSlot::default_icon)
        .Field("highlight", &ItemSlot::highlight)
        .Field("filter", &ItemSlot::filter)
        .Field("lock_icon", &ItemSlot::lock_icon);
}

void ItemSlot::Awake() {
    UISlot::Awake();
    // The animator is not among the fields reflected above, so one set earlier is kept and
    // otherwise this object's own is used.
    if (!animator) animator = GetComponent<engine::UiAnimator>();
}

void ItemSlot::Start() {
    // Keeps the image's starting alpha as full strength, because StepHighlight overwrites color.a
    // from then on.
    if (engine::UiImage* h = highlight.get()) highlight_opacity = h->color.a;
}

void ItemSlot::Update() {
    UISlot::Update();
    StepHighlight();
}

void ItemSlot::StepHighlight() {
    engine::UiImage* h = highlight.get();
    if (!h) return;
    const bool on = selected || key_hover;
    ItemSlotSetShown(h, on);
    // Worked out from the stored opacity, not the current alpha, so it does not fade further each
    // frame: a stored 0.5 gives 0.5 when selected and 0.4 under key focus alone.
    h->color.a = selected ? highlight_opacity : highlight_opacity * 0.8f;
}

void ItemSlot::SetSlot(const CraftData* shown, int count, bool is_selected) {
    if (shown) {
        // The old pair is compared at the end of this branch: 5 of an item refreshed as 5 stays
        // still, while a new item or count triggers the animation. Clearing a slot nulls its item,
        // so the next stack put there counts as new.
        prev_item_ = item;
        prev_quantity_ = quantity;
        item = shown;
        quantity = count;
        if (engine::UiImage* i = icon.get()) {
            i->SetSprite(ItemIcons::Get(shown));
            ItemSlotSetShown(i, true);
        }
        if (engine::UiText* v = value.get()) {
            v->SetText(std::to_string(count));
            ItemSlotSetShown(v, count > 1);
        }
        selected = is_selected;
        if (engine::UiText* t = title.get()) {
            t->SetText(shown->GetTitle());
            ItemSlotSetShown(t, is_selected);
        }
        ItemSlotSetShown(default_icon.get(), false);
        ItemSlotSetShown(dura.get(), false);
        ItemSlotSetShown(filter.get(), false);
        if (prev_item_ != item || prev_quantity_ != quantity) AnimateGain();
    } else {
        item = nullptr;
        quantity = 0;
        durability = 0;
        selected = false;  // no ring is left on a slot whose stack is gone
        ItemSlotSetShown(icon.get(), false);
        ItemSlotSetShown(value.get(), false);
        ItemSlotSetShown(title.get(), false);
        ItemSlotSetShown(filter.get(), false);
        ItemSlotSetShown(dura.get(), false);
        ItemSlotSetShown(default_icon.get(), true);
    }
    Show();
}

void ItemSlot::SetSlotCustom(const engine::UiSprite* sicon, const std::string& text, int count,
                             bool is_selected) {
    // With no item set, GetItem returns null here unless the slot is tied to an inventory. The
    // previous item and count are not touched, and no gain animation plays.
    item = nullptr;
    quantity = count;
    selected = is_selected;
    if (engine::UiImage* i = icon.get()) {
        i->SetSprite(sicon);
        ItemSlotSetShown(i, sicon != nullptr);
    }
    if (engine::UiText* v = value.get()) {
        v->SetText(std::to_string(count));
        ItemSlotSetShown(v, count > 1);
    }
    if (engine::UiText* t = title.get()) {
        t->SetText(text);
        ItemSlotSetShown(t, is_selected);
    }
    ItemSlotSetShown(default_icon.get(), sicon == nullptr);
    Show();
}

void ItemSlot::SetDurability(int percent, bool show_value) {
    durability = static_cast<float>(percent);
    if (engine::UiText* d = dura.get()) {
        d->SetText(std::to_string(percent) + "%");
        ItemSlotSetShown(d, show_value);
    }
}

void ItemSlot::SetFilter(int filter_level) {
    engine::UiImage* f = filter.get();
    if (!f) return;
    ItemSlotSetShown(f, filter_level > 0);
    const TheUI* ui = TheUI::Get();
    // Level 1 picks yellow and 2 or more red, with fixed colors when there is no TheUI; at 0 the
    // image is hidden and keeps its color.
    engine::Color c = f->color;
    if (filter_level == 1) c = ui ? ui->filter_yellow : engine::Color(1, 0.9f, 0.4f, 1);
    if (filter_level >= 2) c = ui ? ui->filter_red : engine::Color(1, 0.4f, 0.4f, 1);
    // The tint's own transparency comes from the template, so the item shows through it.
    f->color = engine::Color(c.r, c.g, c.b, f->color.a);
}

void ItemSlot::SetLocked(bool locked) { ItemSlotSetShown(lock_icon.get(), locked); }

void ItemSlot::ShowTitle() { ItemSlotSetShown(title.get(), true); }

void ItemSlot::AnimateGain() {
    if (engine::UiAnimator* a = animator.get()) a->SetTrigger("Gain");
}

// Null when the parent is missing or another kind of panel, which sends the getters below to the
// slot's own inventory_uid.
ItemSlotPanel* ItemSlot::GetItemPanel() const { return dynamic_cast<ItemSlotPanel*>(parent.get()); }

InventoryData* ItemSlot::GetInventory() const {
    if (ItemSlotPanel* p = GetItemPanel()) return p->GetInventory();
    if (inventory_uid.empty() || !InventoryData::Exists(inventory_uid)) return nullptr;
    return InventoryData::Get(inventory_type, inventory_uid);
}

std::string ItemSlot::GetInventoryUID() const {
    if (ItemSlotPanel* p = GetItemPanel()) return p->GetInventoryUID();
    return inventory_uid;
}

const InventoryItemData* ItemSlot::GetInventoryItem() const {
    InventoryData* inv = GetInventory();
    return inv ? inv->GetInventoryItem(index) : nullptr;
}

const ItemData* ItemSlot::GetItem() const {
    if (InventoryData* inv = GetInventory()) return inv->GetItem(index);
    return item ? item->GetItem() : nullptr;
}

int ItemSlot::GetQuantity() const {
    if (GetInventory()) {
        // An inventory with no entry at this index counts as 0, even if the cell still holds an
        // older pushed quantity.
        const InventoryItemData* it = GetInventoryItem();
        return it ? it->quantity : 0;
    }
    return quantity;
}

}  // namespace Kestrow
