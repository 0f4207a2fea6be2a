/*
 * Turns the contents of a pot into a meal. Using the pot passes it to one handler shared by all
 * pots, which can show a panel; FindRecipe then compares the contents with the recipes, and Mix
 * pays the cost and gives the result to the player. The contents belong to Storage and are looked
 * up by the object's uid on each call, so the pot holds no pointer to them.
 */
#include "kestrow/world/MixingPot.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/CraftCostData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/Storage.h"

namespace Kestrow {
namespace {
MixingPot::OpenHandler& MixingPotHandler() {
    static MixingPot::OpenHandler handler;
    return handler;
}

// Null items fail the check here, which is what lets Mix use item->id without testing it. A recipe
// with no costs at all passes with any contents.
bool Meets(const InventoryData& inv, const CraftCostData& cost) {
    for (const auto& [item, n] : cost.craft_items)
        if (!item || !inv.HasItem(item->id, n)) return false;
    for (const auto& [group, n] : cost.craft_fillers)
        if (!inv.HasItemInGroup(group, n)) return false;
    return true;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(MixingPot);

void MixingPot::SetOpenHandler(OpenHandler handler) { MixingPotHandler() = std::move(handler); }

void MixingPot::Reflect(engine::TypeBuilder& t) {
    t.Field("recipes", &MixingPot::recipes)
        .Field("max_items", &MixingPot::max_items)
        .Field("clear_on_mix", &MixingPot::clear_on_mix);
}

void MixingPot::Start() {
    if (Selectable* s = GetSelectable()) {
        engine::Ref<MixingPot> self(this);
        s->onUse.Add(this, [self](PlayerCharacter* p) {
            if (MixingPot* pot = self.get()) pot->OnUse(p);
        });
    }
}

Selectable* MixingPot::GetSelectable() const { return GetComponent<Selectable>(); }

engine::Vec3 MixingPot::MixingPosition() const { return GetTransform().Position(); }

float MixingPot::MixingUseRange() const {
    Selectable* select = GetSelectable();
    return select ? select->use_range : 2.0f;
}

InventoryData* MixingPot::GetInventory() const {
    return Storage::InventoryOf(UniqueID::IdOf(GetObject()), max_items);
}

void MixingPot::OnUse(PlayerCharacter* player) {
    if (UniqueID::IdOf(GetObject()).empty()) {
        engine::Log::Error("You must generate the UID to use the mixing pot feature.");
        return;
    }
    // Done whether or not a handler is set, and before the handler runs.
    GetInventory();
    if (MixingPotHandler()) MixingPotHandler()(player, this);
}

const ItemData* MixingPot::FindRecipe() const {
    InventoryData* inv = GetInventory();
    if (!inv) return nullptr;
    // The first match wins, so order matters: if a soup of 1 carrot stands before a stew of 1
    // carrot and 1 meat, the soup is picked even when both can be paid.
    for (const ItemData* recipe : recipes)
        if (recipe && Meets(*inv, recipe->GetCraftCost())) return recipe;
    return nullptr;
}

const ItemData* MixingPot::Mix(PlayerCharacter* player) {
    InventoryData* inv = GetInventory();
    const ItemData* recipe = FindRecipe();
    PlayerCharacterInventory* pinv = player ? player->Inventory() : nullptr;
    // Everything that can fail is checked before the first removal, so a mix without a player
    // inventory costs no ingredients.
    if (!inv || !recipe || !pinv) return nullptr;
    CraftCostData cost = recipe->GetCraftCost();
    for (const auto& [item, n] : cost.craft_items) inv->RemoveItem(item->id, n);
    for (const auto& [group, n] : cost.craft_fillers)
        for (int i = 0; i < n; ++i)
            if (const InventoryItemData* e = inv->GetFirstItemInGroup(group)) inv->RemoveItem(e->item_id, 1);
    if (clear_on_mix) inv->RemoveAll();
    // A craft_quantity of 0 or less still gives one item.
    pinv->GainItem(recipe, std::max(recipe->craft_quantity, 1));
    return recipe;
}

}  // namespace Kestrow
