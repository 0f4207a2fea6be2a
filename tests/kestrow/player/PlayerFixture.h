/*
 * Lets a test put a working player into a fresh game with few calls. SetUp has to run first,
 * because the player and its items look up the catalog, templates and save that it prepares.
 * MakePlayer assembles the object but leaves its start-up to the next Frame, so a test can still
 * change fields in between and should run a frame before it reads the inventories.
 */
#pragma once
// A flat test island: a small catalog (food with a bowl, stone, two weapons, a backpack), item
// and visual templates, a ground slab, and a player built in code with every sibling.
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/EquipAttach.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterClimb.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/player/PlayerCharacterJump.h"
#include "kestrow/player/PlayerCharacterRide.h"
#include "kestrow/player/PlayerCharacterSwim.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Selectable.h"
#include "tests/kestrow/GameFixture.h"

namespace kestrow_test {

// Tests rely on these numbers: stone and berry stacks end at 10, a berry gives 5 hunger, an axe
// starts with durability 20. Axe and sword share the Hand slot, so equipping one displaces the
// other. Template names used here have to match those registered in SetUp.
inline const char* kPlayerCatalog = R"([
  {"kind": "group", "group_id": "food", "title": "Food"},
  {"kind": "attribute", "type": "Hunger", "title": "Hunger", "start_value": 50, "max_value": 100},
  {"kind": "assets", "name": "test", "action_progress": "FX/Progress"},
  {"kind": "item", "id": "bowl", "title": "Bowl", "item_template": "Items/bowl"},
  {"kind": "item", "id": "berry", "title": "Berry", "type": "Consumable", "groups": ["food"], "eat_hunger": 5,
   "inventory_max": 10, "container_data": "bowl", "item_template": "Items/berry"},
  {"kind": "item", "id": "stone", "title": "Stone", "inventory_max": 10, "item_template": "Items/stone"},
  {"kind": "item", "id": "axe", "title": "Axe", "type": "Equipment", "equip_slot": "Hand", "weapon_type": "WeaponMelee",
   "durability_type": "UsageCount", "durability": 20, "item_template": "Items/stone", "equipped_template": "Equipped/axe"},
  {"kind": "item", "id": "sword", "title": "Sword", "type": "Equipment", "equip_slot": "Hand", "weapon_type": "WeaponMelee",
   "item_template": "Items/stone", "equipped_template": "Equipped/axe"},
  {"kind": "item", "id": "backpack", "title": "Backpack", "type": "Equipment", "equip_slot": "Backpack", "bag_size": 5,
   "item_template": "Items/stone"}
])";

class PlayerTest : public GameTest {
protected:
    void SetUp() override {
        StartGame("player", "player.json", kPlayerCatalog);
        // With snap_to_ground off, a dropped item stays at the position the test gave it.
        for (const char* name : {"Items/bowl", "Items/berry", "Items/stone"})
            engine::TemplateLibrary::Register(
                name,
                {{"name", name},
                 {"components", {{{"type", "Selectable"}}, {{"type", "Item"}, {"snap_to_ground", false}}}}});
        engine::TemplateLibrary::Register(
            "Equipped/axe", {{"name", "axe_visual"}, {"components", {{{"type", "EquipItem"}}}}});
        engine::TemplateLibrary::Register("FX/Progress", {{"name", "progress"}});
        Kestrow::PlayerData::NewGame("test");
        engine::Object* ground = engine::Object::Create("Ground");
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        // The slab is 1 thick and centred at -0.5, which puts its top at y = 0, the height players
        // are created at.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
    }

    // A player as the island's template has it: body, capsule, every sibling, a hand point.
    // `more` adds siblings before the character finds them.
    static Kestrow::PlayerCharacter* MakePlayer(int id = 0, engine::Vec3 pos = {0, 0, 0},
                                                const std::function<void(engine::Object*)>& more = {}) {
        engine::Object* o = engine::Object::Create("Player");
        o->GetTransform().SetPosition(pos);
        auto* body = o->AddComponent<engine::Rigidbody>();
        // Without gravity and with rotation frozen, physics neither pulls the body down nor tips
        // it over while frames run.
        body->SetUseGravity(false);
        body->SetFreezeRotation(true);
        auto* capsule = o->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.35f);
        capsule->SetHeight(1.8f);
        // Half the height of 1.8 is 0.9, so the capsule's bottom sits at the object's origin and
        // the player's position is that of the feet.
        capsule->SetCenter({0, 0.9f, 0});
        o->AddComponent<Kestrow::PlayerCharacterAttribute>()->attributes = {
            // Looked up in the catalog, so StartGame must have loaded it before a player is made.
            Kestrow::CatalogStore::FindAttribute(Kestrow::AttributeType::Hunger)};
        o->AddComponent<Kestrow::PlayerCharacterCombat>();
        o->AddComponent<Kestrow::PlayerCharacterCraft>();
        o->AddComponent<Kestrow::PlayerCharacterJump>();
        o->AddComponent<Kestrow::PlayerCharacterRide>();
        o->AddComponent<Kestrow::PlayerCharacterSwim>();
        o->AddComponent<Kestrow::PlayerCharacterClimb>();
        // As a child of the player the hand point moves along, and with it the visual of whatever
        // is held.
        engine::Object* hand = engine::Object::Create("HandR", &o->GetTransform());
        auto* attach = hand->AddComponent<Kestrow::EquipAttach>();
        attach->slot = Kestrow::EquipSlot::Hand;
        attach->side = Kestrow::EquipSide::Right;
        auto* inv = o->AddComponent<Kestrow::PlayerCharacterInventory>();
        // Four slots are few enough for a test to fill completely.
        inv->inventory_size = 4;
        if (more) more(o);
        auto* pc = o->AddComponent<Kestrow::PlayerCharacter>();
        // The id ties the player to a saved inventory: a later player made with the same id in the
        // same save finds the earlier one's items.
        pc->player_id = id;
        return pc;
    }
    static const Kestrow::ItemData* Data(const char* id) { return Kestrow::ItemData::Get(id); }
    // At the default step 30 frames are half a second and 120 are two seconds.
    static void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
};

}  // namespace kestrow_test
