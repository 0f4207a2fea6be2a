/*
 * Grows a small stock of items with game time and hands them to players one at a time. Update
 * feeds game hours into Grow, which raises nb_item; a use of the object starts a short delay that
 * ends in RemoveItem, GainItem and PlayTakeSound. The count decides which models are visible and
 * is kept in the player data under a key built from the object's uid.
 */
#include "kestrow/world/ItemProvider.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(ItemProvider);

void ItemProvider::Reflect(engine::TypeBuilder& t) {
    t.Field("item_spawn_time", &ItemProvider::item_spawn_time)
        .Field("item_max", &ItemProvider::item_max)
        .Field("items", &ItemProvider::items)
        .Field("auto_take", &ItemProvider::auto_take)
        .Field("item_models", &ItemProvider::item_models)
        .Field("take_sound", &ItemProvider::take_sound)
        .Field("nb_item", &ItemProvider::nb_item);
}

// Without a uid the key is empty, and both Start and Save then skip the player data, so the count
// lasts only as long as the component.
std::string ItemProvider::AmountKey() const {
    std::string uid = UniqueID::IdOf(GetObject());
    return uid.empty() ? std::string() : uid + "_amount";
}

void ItemProvider::Start() {
    std::string key = AmountKey();
    if (PlayerData* pdata = PlayerData::Get(); pdata && !key.empty() && pdata->HasCustomInt(key))
        nb_item = pdata->GetCustomInt(key);
    if (auto_take)
        if (Selectable* s = GetComponent<Selectable>()) {
            // The callback holds a Ref instead of the raw pointer, so a use that arrives after the
            // provider is gone finds null and does nothing.
            engine::Ref<ItemProvider> self(this);
            s->onUse.Add(this, [self](PlayerCharacter* p) {
                if (ItemProvider* ip = self.get()) ip->OnUse(p);
            });
        }
    ShowModels();
}

void ItemProvider::Update() {
    if (TheGame::IsGamePaused()) return;
    TheGame* game = TheGame::Get();
    float per_sec = game ? game->GetGameTimeSpeedPerSec() : 0.0f;
    Grow(per_sec * engine::Time::DeltaTime());
}

// Adds at most one item per call and drops the surplus: with item_spawn_time 2 and progress 1.5, a
// step of 5 hours makes 6.5, which yields one item and sets progress back to 0. The timer keeps
// cycling at item_max, so the first item after a take can come sooner than a full spawn time.
void ItemProvider::Grow(float game_hours) {
    item_progress += game_hours;
    if (item_progress > item_spawn_time) {
        nb_item = std::min(nb_item + 1, item_max);
        item_progress = 0;
        Save();
    }
    ShowModels();
}

void ItemProvider::ShowModels() {
    for (size_t i = 0; i < item_models.size(); ++i)
        if (engine::Object* m = item_models[i].get()) {
            // Models fill from the front of the list: with nb_item 2 and three models, 0 and 1
            // show and 2 is hidden.
            bool show = static_cast<int>(i) < nb_item;
            if (m->ActiveSelf() != show) m->SetActive(show);
        }
}

void ItemProvider::Save() {
    std::string key = AmountKey();
    if (PlayerData* pdata = PlayerData::Get(); pdata && !key.empty()) pdata->SetCustomInt(key, nb_item);
}

void ItemProvider::RemoveItem() {
    nb_item = std::max(nb_item - 1, 0);
    Save();
    ShowModels();
}

void ItemProvider::GainItem(PlayerCharacter* player, int quantity) {
    if (!player || items.empty()) return;
    const ItemData* item = items[engine::Random::Range(0, static_cast<int>(items.size()))];
    if (!item || quantity <= 0) return;
    // The provider has already given the item up: the player's gain rule places it (main
    // inventory, bag, else the ground), so a full inventory loses nothing.
    if (PlayerCharacterInventory* inv = player->Inventory())
        inv->GainItem(item, quantity, GetTransform().Position());
    else
        Item::Create(item, player->GetPosition(), quantity);
}

void ItemProvider::PlayTakeSound() {
    if (TheAudio* audio = TheAudio::Get(); audio && !take_sound.empty())
        audio->PlaySFX("item", take_sound, 0.8f);
}

void ItemProvider::OnUse(PlayerCharacter* player) {
    if (!player || !HasItem()) return;
    player->FaceTorward(GetTransform().Position());
    engine::Ref<ItemProvider> self(this);
    engine::Ref<PlayerCharacter> who(player);
    player->RunBusy(0.5f, [self, who] {
        ItemProvider* ip = self.get();
        PlayerCharacter* p = who.get();
        // Half a second has passed since the first check, so either object may be gone or another
        // use may have taken the last item.
        if (!ip || !p || !ip->HasItem()) return;
        ip->RemoveItem();
        ip->GainItem(p, 1);
        ip->PlayTakeSound();
    });
}

}  // namespace Kestrow
