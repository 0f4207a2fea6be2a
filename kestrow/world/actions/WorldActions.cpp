/*
 * Carries out drinking, fishing, sleeping and picking up when a character uses a world object. The
 * actions hold only settings and their methods are const, so what changes is the character, its
 * inventory, the save or the object itself. Drinking finishes later in a callback, fishing and
 * sleeping are handed on to the character, and taking is done at once. The lambda at the end
 * registers each class under its name with the fields that data can set.
 */
#include "kestrow/world/actions/WorldActions.h"

#include "engine/scene/Object.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/BuiltConstructionData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/ItemProvider.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/actions/ActionContext.h"

namespace Kestrow {

using namespace ActionContext;

namespace {
constexpr float kDrinkLock = 0.5f;
constexpr int kFishingXP = 10;
// Below this a saved durability means the record never had one: the item comes back new.
constexpr float kNoDurability = 0.01f;
}  // namespace

void ActionDrinkPond::DoAction(PlayerCharacter* character, Selectable* select) const {
    if (!character || !select) return;
    PlayAnim(character, "take", select->GetPosition());
    // The callback runs when the lock ends, and the character may be gone by then. It therefore
    // holds a Ref that it tests again, and copies of the four values instead of a pointer to this
    // action.
    engine::Ref<PlayerCharacter> who = character;
    float hp = drink_hp, hunger = drink_hunger, thirst = drink_thirst, happiness = drink_happiness;
    character->TriggerBusy(kDrinkLock, [who, hp, hunger, thirst, happiness] {
        PlayerCharacter* c = who.get();
        PlayerCharacterAttribute* attr = c ? c->Attributes() : nullptr;
        if (!attr) return;
        // A 0 leaves alone an attribute this body does not have.
        const std::pair<AttributeType, float> values[] = {{AttributeType::Health, hp},
                                                          {AttributeType::Hunger, hunger},
                                                          {AttributeType::Thirst, thirst},
                                                          {AttributeType::Happiness, happiness}};
        // With drink_thirst 20 and the other three at 0 there is a single AddAttribute call, for
        // Thirst. Negative values pass the test too and lower the attribute.
        for (const auto& [type, value] : values)
            if (value != 0) attr->AddAttribute(type, value);
    });
}

// Needs a provider with something in it, an equipped item of the rod group and a character that is
// not swimming. An unset fishing_rod refuses everyone. The character is used without a test in the
// last term because a non-null equip already proves that it exists.
bool ActionFish::CanDoAction(PlayerCharacter* character, Selectable* select) const {
    ItemProvider* provider = select ? select->GetComponent<ItemProvider>() : nullptr;
    InventoryData* equip = character ? character->EquipData() : nullptr;
    const GroupData* rod = fishing_rod.Get();
    return provider && provider->HasItem() && equip && rod && equip->HasItemInGroup(rod) &&
           !character->IsSwimming();
}

// Only the provider is asked again here; the rod and the swimming test belong to CanDoAction. The
// character turns to the spot first, so it faces the spot even when nothing is left there.
void ActionFish::DoAction(PlayerCharacter* character, Selectable* select) const {
    if (!character || !select) return;
    character->FaceTorward(select->GetPosition());
    ItemProvider* provider = select->GetComponent<ItemProvider>();
    if (!provider || !provider->HasItem()) return;
    character->FishItem(provider, 1, fish_time);
    // A character without attributes fishes all the same and just gains no XP.
    if (PlayerCharacterAttribute* attr = character->Attributes()) attr->GainXP("fishing", kFishingXP);
}

// The action passes itself along with the speed; the hourly rates are not read here. An object
// without a Construction component is ignored.
void ActionSleep::DoAction(PlayerCharacter* character, Selectable* select) const {
    if (character && select && select->GetComponent<Construction>()) character->Sleep(this, sleep_speed_mult);
}

// Tries the object as a construction first, then as a creature. Nothing is destroyed until an
// inventory has been found and the item added, so with full bags the object stays where it is. The
// object's uid goes along with the item in both cases.
void ActionTake::DoAction(PlayerCharacter* character, Selectable* select) const {
    PlayerCharacterInventory* pinv = InventoryOf(character);
    PlayerData* pdata = PlayerData::Get();
    if (!pinv || !select || !pdata) return;
    std::string uid = select->GetUID();

    Construction* construction = select->GetComponent<Construction>();
    if (construction && construction->data) {
        const ItemData* item = construction->data->take_item_data;
        InventoryData* dest = pinv->GetValidInventory(item, 1);
        if (item && dest) {
            // The wear carries over to the item: a saved durability of 40 on an item made with 100
            // gives back 40, while a saved 0, or no record at all, gives 100.
            const BuiltConstructionData* saved = uid.empty() ? nullptr : pdata->GetConstructed(uid);
            float durability =
                saved && saved->durability > kNoDurability ? saved->durability : item->durability;
            dest->AddItem(item->id, 1, durability, uid);
            // Its saved record goes too, or the next load would build it again beside the item.
            construction->Kill();
            select->Destroy(0);
            return;
        }
    }

    Character* creature = select->GetComponent<Character>();
    // An object already queued for destruction is passed over, or a second take in the same frame
    // would hand out its item twice.
    if (creature && creature->data && !select->GetObject()->IsDestroyed()) {
        const ItemData* item = creature->data->take_item_data;
        InventoryData* dest = pinv->GetValidInventory(item, 1);
        if (item && dest) {
            dest->AddItem(item->id, 1, item->durability, uid);
            if (!uid.empty()) {
                // was_spawned decides which of the two removals the save gets. A creature without
                // a uid leaves the save untouched.
                if (creature->was_spawned)
                    pdata->RemoveCharacter(uid);
                else
                    pdata->RemoveObject(uid);
            }
            select->Destroy(0);
        }
    }
}

namespace {
// Initializing this constant is what runs the registrations, before any code asks for an action by
// name at run time. ActionTake has no settings, so its field list is empty.
const bool kRegistered = [] {
    RegisterAction<ActionDrinkPond>("ActionDrinkPond",
                                    ActionFields<ActionDrinkPond>()
                                        .Float("drink_hp", &ActionDrinkPond::drink_hp)
                                        .Float("drink_hunger", &ActionDrinkPond::drink_hunger)
                                        .Float("drink_thirst", &ActionDrinkPond::drink_thirst)
                                        .Float("drink_happiness", &ActionDrinkPond::drink_happiness));
    RegisterAction<ActionFish>("ActionFish", ActionFields<ActionFish>()
                                                 .Id("fishing_rod", &ActionFish::fishing_rod)
                                                 .Float("fish_time", &ActionFish::fish_time));
    RegisterAction<ActionSleep>("ActionSleep",
                                ActionFields<ActionSleep>()
                                    .Float("sleep_hp_hour", &ActionSleep::sleep_hp_hour)
                                    .Float("sleep_hunger_hour", &ActionSleep::sleep_hunger_hour)
                                    .Float("sleep_thirst_hour", &ActionSleep::sleep_thirst_hour)
                                    .Float("sleep_hapiness_hour", &ActionSleep::sleep_hapiness_hour)
                                    .Float("sleep_speed_mult", &ActionSleep::sleep_speed_mult));
    RegisterAction<ActionTake>("ActionTake", {});
    return true;
}();
}  // namespace

}  // namespace Kestrow
