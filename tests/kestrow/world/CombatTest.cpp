// The player's fighting against destructibles: melee damage by the formula, ranged attacks with
// ammunition, loot and experience on a kill, damage taken, and the combat actions.
#include <gtest/gtest.h>

#include "kestrow/data/SpawnData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/ui/HPBar.h"
#include "kestrow/ui/PlayerUI.h"
#include "kestrow/ui/UIPanel.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/Projectile.h"
#include "kestrow/world/Spawnable.h"
#include "tests/kestrow/world/GrowFightFixture.h"

using namespace Kestrow;
using engine::Vec3;

namespace {
// Adds to the fixture a way to place destructibles from their spawn records and a count of the
// loot lying about.
class CombatTest : public kestrow_test::GrowFightTest {
protected:
    Destructible* Spawn(const char* id, Vec3 pos) {
        Spawnable* s = Spawnable::Create(SpawnData::Get(id), pos);
        // One frame runs before the component is handed out, so the new object has started by the
        // time a test hits it.
        Frame();
        return s ? s->GetComponent<Destructible>() : nullptr;
    }
    // Adds up quantities, not objects, so one stack of 3 counts the same as three single items.
    // Items whose object is already destroyed are left out.
    static int ItemsOnGround(const char* id) {
        int n = 0;
        for (Item* i : Item::GetAll())
            if (i->data && i->data->id == id && !i->GetObject()->IsDestroyed()) n += i->quantity;
        return n;
    }
};

TEST_F(CombatTest, ASwordHitTakesWeaponDamageRaisedByTheBonusLessArmour) {
    PlayerCharacter* p = Hero();
    Wield(p, "sword");
    Destructible* target = Spawn("target", {0, 0, 1.5f});
    ASSERT_TRUE(target);
    PlayerCharacterCombat* c = p->Combat();
    EXPECT_TRUE(c->CanAttack(target));
    EXPECT_TRUE(c->CanAutoAttack(target)) << "an enemy";
    EXPECT_EQ(c->GetAttackDamage(target), 12);  // (1 + 0.5 against beasts) x 8
    EXPECT_FLOAT_EQ(c->GetAttackRange(target), 1.4f);
    // Puts the timer well past the cooldown, so the attack under test starts at once.
    c->attack_timer = 5;
    c->Attack(target);
    EXPECT_TRUE(p->IsBusy());
    // The blow lands between 0.6 and 0.9 seconds after Attack: the first check finds full health,
    // the second finds 100 - (12 - 2) = 90.
    Seconds(0.6f);
    EXPECT_EQ(target->hp, 100) << "still winding up";
    Seconds(0.3f);
    EXPECT_EQ(target->hp, 90) << "12 less armour 2";
    EXPECT_TRUE(target->hit_by_player);
    // The sword wore by one use.
    EXPECT_FLOAT_EQ(p->EquipData()->GetEquippedWeapon()->durability, 49);
    // Inside the cooldown a second attack is ignored.
    Seconds(0.5f);
    c->Attack(target);
    // One second is longer than the wind-up measured above, so a second blow would have landed by
    // now if the attack had been accepted.
    Seconds(1.0f);
    EXPECT_EQ(target->hp, 90);
}

TEST_F(CombatTest, ABowHitsAtRangeSpendingArrowsAndWithoutThemDoesNotFire) {
    PlayerCharacter* p = Hero();
    Wield(p, "bow");
    Give(p, "arrow", 2);
    Destructible* target = Spawn("target", {0, 0, 8});
    PlayerCharacterCombat* c = p->Combat();
    ASSERT_TRUE(c->HasRangedProjectile());
    EXPECT_FLOAT_EQ(c->GetAttackRange(target), 12);
    EXPECT_TRUE(c->IsAttackTargetInRange(target));
    // The weapon's own damage is 9. The arrow adds its 2 when it strikes, so this number is lower
    // than what the target is hit for.
    EXPECT_EQ(c->GetAttackDamage(target), 9);
    c->attack_timer = 5;
    c->Attack(target);
    // The arrow is spent at the shot and the damage comes after the flight, which is why the count
    // is checked first and the health a second later.
    Seconds(0.9f);
    EXPECT_EQ(Count(p, "arrow"), 1) << "one arrow left the quiver";
    Seconds(1.0f);
    EXPECT_EQ(target->hp, 91) << "bow 9 + arrow 2 less armour 2";

    c->attack_timer = 5;
    c->Attack(target);
    Seconds(2.0f);
    EXPECT_EQ(Count(p, "arrow"), 0);
    EXPECT_EQ(target->hp, 82);

    // No arrows: the bow's reach is gone, and an attack without a target fires nothing.
    EXPECT_FALSE(c->HasRangedProjectile());
    EXPECT_FLOAT_EQ(c->GetAttackRange(), c->attack_range);
    EXPECT_FALSE(c->IsAttackTargetInRange(target));
    c->attack_timer = 5;
    c->Attack();
    Seconds(2.0f);
    EXPECT_EQ(target->hp, 82);
}

TEST_F(CombatTest, AKillDropsLootGivesExperienceAndIsRememberedBySave) {
    PlayerCharacter* p = Hero();
    Destructible* target = Spawn("target", {0, 0, 1});
    // The uid is copied now because the target is gone after the kill, while the save is still
    // asked about it.
    std::string uid = target->GetUID();
    ASSERT_FALSE(uid.empty());
    target->TakeDamage(p, 50);
    // 50 less armour 2 takes 48, and the remaining 52 is written to the save at once, under the
    // object's own health key.
    EXPECT_EQ(PlayerData::Get()->GetCustomInt(target->GetHpUID()), 52);
    target->TakeDamage(p, 200);
    EXPECT_TRUE(target->IsDead());
    Frame();
    EXPECT_EQ(ItemsOnGround("wood"), 3);
    EXPECT_EQ(p->Attributes()->GetXP("hunting"), 7);
    EXPECT_TRUE(PlayerData::Get()->IsObjectRemoved(uid));
    EXPECT_FALSE(PlayerData::Get()->HasCustomInt(uid + "_hp"));
    EXPECT_EQ(PlayerData::Get()->GetSpawnedObject(uid), nullptr);

    // Killed by something else, or far from the player: no experience.
    Destructible* other = Spawn("target", {0, 0, 2});
    other->TakeDamage(500);
    // This one is struck by the player but stands 25 units away, so the kill counts as too far for
    // experience and the total stays at 7.
    Destructible* far = Spawn("target", {25, 0, 0});
    far->TakeDamage(p, 500);
    Frame();
    EXPECT_EQ(p->Attributes()->GetXP("hunting"), 7);
}

TEST_F(CombatTest, AfterALoadAHurtObjectShowsItsBarAtOnceAndARemovedOneStaysGone) {
    Destructible* target = Spawn("target", {0, 0, 1});
    std::string uid = target->GetUID();
    EXPECT_EQ(target->GetObject()->GetComponentInChildren<HPBar>(), nullptr) << "no bar at full health";
    // Writes the health a hurt object would have left in the save. Destroying the object, unlike
    // killing it, keeps its spawn record, so Spawn can bring it back from the uid.
    PlayerData::Get()->SetCustomInt(uid + "_hp", 40);
    engine::Object::Destroy(target->GetObject());
    Frame();
    Spawnable* again = Spawnable::Spawn(uid, nullptr);
    ASSERT_TRUE(again);
    Frame();
    Frame();
    Destructible* d = again->GetComponent<Destructible>();
    EXPECT_EQ(d->hp, 40);
    // The saved 40 replaces the current health alone. The maximum still comes from the object,
    // otherwise the bar would look full.
    EXPECT_EQ(d->GetMaxHP(), 100);
    HPBar* bar = d->GetObject()->GetComponentInChildren<HPBar>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->target_hp, 40);

    // An object the save lists as removed takes itself away when it starts.
    engine::Object* o =
        engine::TemplateLoader::Instantiate("World/target", Vec3(3, 0, 0), engine::math::kIdentity);
    // The id must be set before the first frame, since the object looks itself up in the list of
    // removed ones when it starts.
    UniqueID::SetIdOf(o, "felled_long_ago");
    PlayerData::Get()->RemoveObject("felled_long_ago");
    // The Ref turns false once the object is destroyed, where the raw pointer would dangle.
    engine::Ref<engine::Object> ref = o;
    Frame();
    Frame();
    EXPECT_FALSE(ref);
}

TEST_F(CombatTest, ATreeNeedsItsToolAndAllyObjectsAreLeftAlone) {
    PlayerCharacter* p = Hero();
    Destructible* tree = Spawn("tree", {0, 0, 1});
    PlayerCharacterCombat* c = p->Combat();
    EXPECT_FALSE(c->CanAttack(tree)) << "no axe";
    Wield(p, "axe");
    EXPECT_TRUE(c->CanAttack(tree));
    EXPECT_TRUE(c->CanAutoAttack(tree));
    Destructible* ally = Spawn("target", {0, 0, 3});
    ally->target_team = AttackTeam::Ally;
    EXPECT_FALSE(c->CanAttack(ally));
    ally->target_team = AttackTeam::CantAttack;
    EXPECT_FALSE(ally->CanBeAttacked());
    // The object stands exactly at the search point, so distance cannot be the reason that nothing
    // is found.
    EXPECT_EQ(Destructible::GetNearestAttack(AttackTeam::CantAttack, {0, 0, 3}, 5), nullptr);
    // The player's own setting outranks the tool: the tree that the axe allowed above is now
    // refused.
    c->attack_type = PlayerAttackBehavior::NoAttack;
    EXPECT_FALSE(c->CanAttack(tree));
}

TEST_F(CombatTest, ThePlayerTakesDamageThroughArmourTheHudFlashesAndDeathEndsTheGame) {
    TheGame* game = engine::Object::Create("Game")->AddComponent<TheGame>();
    PlayerCharacter* p = Hero();
    PlayerCharacterCombat* c = p->Combat();
    engine::Object* hud_root = engine::Object::Create("HUD");
    auto* hud = hud_root->AddComponent<PlayerUI>();
    auto* flash = engine::Object::Create("DamageFX", &hud_root->GetTransform())->AddComponent<UIPanel>();
    flash->display_speed = 0;
    hud->damage_fx = flash;
    Frame();
    int flashes = 0;
    c->onDamaged.Add([&] { ++flashes; });
    c->base_armor = 10;
    // Armour 10 would swallow a hit of 1 whole, but the minimum of 1 still goes through: 100
    // becomes 99.
    c->TakeDamage(1);  // at least 1 gets through
    EXPECT_FLOAT_EQ(p->Attributes()->GetAttributeValue(AttributeType::Health), 99);
    EXPECT_EQ(flashes, 1);

    // A projectile fired by nobody hurts the player it touches; the shooter's own passes through.
    c->base_armor = 0;
    engine::Object* o = engine::Object::Create("bolt");
    auto* bolt = o->AddComponent<Projectile>();
    bolt->damage = 30;
    o->GetTransform().SetPosition({0, 1, -2});
    bolt->dir = {0, 0, 1};
    bolt->speed = 20;
    bolt->gravity = 0;
    engine::Object* o2 = engine::Object::Create("own");
    auto* own = o2->AddComponent<Projectile>();
    own->damage = 30;
    own->player_shooter = p;
    o2->GetTransform().SetPosition({0, 1, -2.5f});
    own->dir = {0, 0, 1};
    own->speed = 20;
    own->gravity = 0;
    // At speed 20 both bolts cover 6 units in this time, enough to pass the player from 2 and 2.5
    // units behind. One hit of 30 leaves 99 - 30 = 69. If his own bolt counted too, 39 would be
    // left.
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(p->Attributes()->GetAttributeValue(AttributeType::Health), 69);
    EXPECT_EQ(flashes, 2);
    EXPECT_TRUE(flash->IsVisible()) << "the hit flashes the HUD";

    c->TakeDamage(200);
    EXPECT_FALSE(p->IsDead()) << "the attributes decide death on their next update";
    // Damage lowers the health value, and death is decided in this update. It is called by hand so
    // the two steps can be told apart.
    p->Attributes()->UpdateAttributes(0.01f);
    EXPECT_TRUE(p->IsDead());
    c->TakeDamage(5);
    EXPECT_EQ(flashes, 3) << "nothing more once dead";
    ASSERT_EQ(TheGame::Get(), game);
    // Five steps of half a second make 2.5 seconds, just past the two-second delay before the game
    // is over.
    for (int i = 0; i < 5; ++i) game->Step(0.5f, 0.5f);
    EXPECT_TRUE(game->IsGameOver()) << "two seconds after death";
}

TEST_F(CombatTest, ActionsAttackDestroyAndRepairAnAlly) {
    PlayerCharacter* p = Hero();
    const SAction* destroy = ActionLibrary::Get("Destroy");
    const SAction* repair = ActionLibrary::Get("Repair");
    ASSERT_TRUE(destroy && repair) << "loaded from the shipped action records";
    Destructible* target = Spawn("target", {0, 0, 1});
    Selectable* s = target->GetSelectable();
    bool died = false;
    // The flag lives in the test, so it can be read after the target's object has gone.
    target->onDeath.Add([&died] { died = true; });
    EXPECT_TRUE(destroy->CanDoAction(p, s));
    destroy->DoAction(p, s);
    Seconds(0.7f);
    EXPECT_TRUE(died);  // the target may already be gone, so ask no more of it
    EXPECT_EQ(ItemsOnGround("wood"), 3);

    Destructible* wall = Spawn("target", {0, 0, 2});
    // Repair works on a target object and not on a selected one alone, so its check takes a slot
    // as well and is reached through MAction. The slot is null here, which leaves the target's
    // team to decide.
    auto* merge = dynamic_cast<const MAction*>(repair);
    ASSERT_TRUE(merge);
    EXPECT_FALSE(merge->CanDoAction(p, nullptr, wall->GetSelectable())) << "not an ally";
    wall->target_team = AttackTeam::Ally;
    EXPECT_TRUE(merge->CanDoAction(p, nullptr, wall->GetSelectable()));
}

}  // namespace
