/*
 * Turns ingredients held in a saved inventory into a meal. Using the pot hands it to one open
 * handler that all pots share, while FindRecipe tests the contents and Mix pays from them and
 * gives the meal to the player. A second saved inventory, filed under an id derived from the pot's
 * own, holds a waiting result and is spilled when the pot breaks. Both hang on the object's uid.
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
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/Storage.h"

namespace Kestrow {
namespace {
MixingPot::OpenHandler& MixingPotHandler() {
    static MixingPot::OpenHandler handler;
    return handler;
}

// A null item fails the whole cost, which is why Mix can read item->id without a check of its own.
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
    engine::Ref<MixingPot> self(this);
    if (Selectable* s = GetSelectable())
        s->onUse.Add(this, [self](PlayerCharacter* p) {
            if (MixingPot* pot = self.get()) pot->OnUse(p);
        });
    // A broken pot spills the meal waiting in it with the rest of its contents.
    if (Destructible* d = GetComponent<Destructible>())
        d->onDeath.Add(this, [self] {
            MixingPot* pot = self.get();
            InventoryData* result = pot ? pot->MixingResult() : nullptr;
            if (!result) return;
            for (const auto& [slot, e] : result->items)
                if (const ItemData* item = e ? ItemData::Get(e->item_id) : nullptr; item && e->quantity > 0)
                    Item::Create(item, pot->GetTransform().Position(), e->quantity, e->durability, e->uid);
            // The spilled meal now lies in the world, so the saved copy has to go or it would
            // exist twice.
            result->RemoveAll();
        });
}

std::string MixingPot::ResultUID(const std::string& pot_uid) {
    return pot_uid.empty() ? std::string() : pot_uid + "_mixed";
}

InventoryData* MixingPot::MixingResult() const {
    std::string uid = ResultUID(UniqueID::IdOf(GetObject()));
    if (uid.empty() || !PlayerData::Get()) return nullptr;
    return Storage::InventoryOf(uid, 1);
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
    // The return value is not needed: the call prepares the contents before the handler gets the
    // pot, and does so even with no handler set.
    GetInventory();
    if (MixingPotHandler()) MixingPotHandler()(player, this);
}

const ItemData* MixingPot::FindRecipe() const {
    InventoryData* inv = GetInventory();
    if (!inv) return nullptr;
    // If the first recipe needs 2 of an item and the second needs 1, a pot holding 2 gives the
    // first and a pot holding 1 falls through to the second.
    for (const ItemData* recipe : recipes)
        if (recipe && Meets(*inv, recipe->GetCraftCost())) return recipe;
    return nullptr;
}

const ItemData* MixingPot::Mix(PlayerCharacter* player) {
    InventoryData* inv = GetInventory();
    const ItemData* recipe = FindRecipe();
    PlayerCharacterInventory* pinv = player ? player->Inventory() : nullptr;
    // Every check comes before the first removal, so a mix that cannot be made leaves the contents
    // untouched.
    if (!inv || !recipe || !pinv) return nullptr;
    CraftCostData cost = recipe->GetCraftCost();
    // Named items are paid before group fillers. For 1 carrot plus 1 of a vegetable group, a pot
    // with a carrot and a potato pays the carrot here and the potato below; in the other order the
    // filler could use up the carrot.
    for (const auto& [item, n] : cost.craft_items) inv->RemoveItem(item->id, n);
    for (const auto& [group, n] : cost.craft_fillers)
        for (int i = 0; i < n; ++i)
            if (const InventoryItemData* e = inv->GetFirstItemInGroup(group)) inv->RemoveItem(e->item_id, 1);
    if (clear_on_mix) inv->RemoveAll();
    // A craft_quantity of 0 still gives 1.
    pinv->GainItem(recipe, std::max(recipe->craft_quantity, 1));
    return recipe;
}

}  // namespace Kestrow
