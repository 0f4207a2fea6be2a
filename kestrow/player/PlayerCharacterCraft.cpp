/*
 * Turns recipes into items, constructions, plants or characters for one player. A timed craft
 * starts in StartCrafting, is advanced by Step and ends in CompleteCrafting, which either makes
 * the result directly or finishes the object being placed. Placement first goes through
 * EnterBuildMode, then TryBuildAt fixes a spot and StartCraftBuilding begins the timed work there.
 * Timed work is paid for when it completes, not when it starts, so cancelling has nothing to
 * refund and the cost is tested again at the end. A placement may be paid with one carried item,
 * remembered as an inventory uid, type and slot.
 */
#include "kestrow/player/PlayerCharacterCraft.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/InventoryItemData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/PlayerUI.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/CraftStation.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/Pet.h"
#include "kestrow/world/Plant.h"
#include "kestrow/world/actions/ActionProgress.h"

namespace Kestrow {
namespace {
// Half turn about the vertical axis, given to plants and characters that are created directly
// without placement.
const engine::Quat kFacingYaw180 = engine::math::Euler(engine::Vec3(0, 180, 0));

// Every recipe counts an item listed N times as N units; fillers add the units of cost items
// of the same group, since those items are counted by the group too.
int FillerNeed(const CraftCostData& cost, const GroupData* group, int quantity) {
    // With 2 units of an item of this group among the cost items and a filler of 3, the result is
    // 5. CountItemInGroup sees those 2 units as well, so testing for 3 alone would accept a player
    // who cannot pay both parts.
    int need = quantity;
    for (const auto& [item, n] : cost.craft_items)
        if (item && item->HasGroup(group)) need += n;
    return need;
}

// Looks the paying inventory up again from its stored uid and type at each use, so no inventory
// pointer is kept between frames. The values left by ClearPaySlot give null, which callers take as
// "pay the recipe's own cost".
InventoryData* PayInventory(const std::string& uid, int type) {
    if (uid.empty() || type < 0) return nullptr;
    PlayerData* pdata = PlayerData::Get();
    return pdata ? pdata->GetInventory(static_cast<InventoryType>(type), uid) : nullptr;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(PlayerCharacterCraft);

void PlayerCharacterCraft::Reflect(engine::TypeBuilder& t) {
    t.Field("craft_groups", &PlayerCharacterCraft::craft_groups);
}

PlayerCharacter* PlayerCharacterCraft::GetCharacter() const {
    // Looked up again while the cached reference is empty, so calls made before Awake still find
    // the character. Callers test for null all the same.
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}

void PlayerCharacterCraft::Awake() { character_ = GetComponent<PlayerCharacter>(); }

void PlayerCharacterCraft::Start() {
    PlayerCharacter* c = GetCharacter();
    // The callback holds a Ref and checks it before use, so a cancel arriving after this component
    // is gone does nothing.
    engine::Ref<PlayerCharacterCraft> self = this;
    if (PlayerUI* ui = c ? PlayerUI::Get(c->player_id) : nullptr)
        ui->onCancelSelection.Add(this, [self] {
            if (PlayerCharacterCraft* craft = self.get()) craft->CancelBuilding();
        });
    GrantRewards();
}

void PlayerCharacterCraft::Update() { Step(engine::Time::DeltaTime()); }

void PlayerCharacterCraft::Step(float dt) {
    PlayerCharacter* c = GetCharacter();
    // Returning before the timers advance freezes a craft while the game is paused or the player
    // is dead; it resumes from the same time.
    if (TheGame::IsGamePaused() || !c || c->IsDead()) return;
    build_timer += dt;
    craft_timer += dt;
    if (PlayerControls* controls = PlayerControls::Get(c->player_id))
        if (controls->IsPressUICancel() || controls->IsPressPause()) CancelBuilding();
    // Walking interrupts the work. This is why StartCrafting stops the player first: otherwise a
    // craft begun on the move would be cancelled here on the next step.
    if (IsCrafting() && c->IsMoving()) CancelCrafting();
    if (IsCrafting() && craft_timer > current_crafting_->craft_duration) CompleteCrafting();
}

// ---- checks ----

bool PlayerCharacterCraft::HasCraftCost(const CraftData* data) const {
    // Tests the three parts of the cost: exact items, fillers by group, and requirements.
    // Requirements must be present but PayCraftingCost does not consume them. A null entry in any
    // of the lists makes the recipe unaffordable instead of being ignored.
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterInventory* inv = c ? c->Inventory() : nullptr;
    if (!data || !inv) return false;
    CraftCostData cost = data->GetCraftCost();
    bool ok = true;
    for (const auto& [item, n] : cost.craft_items)
        if (!item || inv->CountItem(item) < n) ok = false;
    for (const auto& [group, n] : cost.craft_fillers)
        if (!group || inv->CountItemInGroup(group) < FillerNeed(cost, group, n)) ok = false;
    for (const auto& [req, n] : cost.craft_requirements)
        if (!req || CountRequirements(req) < n) ok = false;
    return ok;
}

// A requirement that is an item is counted in the player's inventory; other kinds are counted as
// objects in the scene.
int PlayerCharacterCraft::CountRequirements(const CraftData* data) const {
    if (!data) return 0;
    if (const ItemData* item = data->GetItem()) {
        PlayerCharacter* c = GetCharacter();
        PlayerCharacterInventory* inv = c ? c->Inventory() : nullptr;
        return inv ? inv->CountItem(item) : 0;
    }
    return CraftData::CountSceneObjects(data);
}

// A recipe without craft_near can be made anywhere. Otherwise the player must stand near something
// of that group or have an item of that group equipped, so a worn tool can replace the station.
bool PlayerCharacterCraft::HasCraftNear(const CraftData* data) const {
    if (!data || !data->craft_near) return true;
    PlayerCharacter* c = GetCharacter();
    if (!c) return false;
    if (c->IsNearGroup(data->craft_near)) return true;
    PlayerCharacterInventory* inv = c->Inventory();
    const InventoryData* equip = inv ? inv->EquipData() : nullptr;
    if (equip)
        for (const auto& [slot, e] : equip->items)
            if (e)
                if (const ItemData* item = ItemData::Get(e->item_id);
                    item && item->HasGroup(data->craft_near))
                    return true;
    return false;
}

// The slot can pay only if its item builds exactly this recipe, compared by pointer, and at least
// one unit is left. An empty slot or an unknown item id gives false.
bool PlayerCharacterCraft::HasCraftPaySlot(const CraftData* data, const InventoryData* inventory,
                                           int slot) const {
    if (!data || !inventory) return false;
    const InventoryItemData* e = inventory->GetInventoryItem(slot);
    const ItemData* item = e ? ItemData::Get(e->item_id) : nullptr;
    return item && e->quantity > 0 && item->GetBuildData() == data;
}

// Says nothing about whether the recipe is learnt; callers that care must also ask IsUnlocked, as
// StartCraftingOrBuilding does.
bool PlayerCharacterCraft::CanCraft(const CraftData* data, bool skip_cost, bool skip_near) const {
    PlayerCharacter* c = GetCharacter();
    if (!data || !c || c->IsDead()) return false;
    return (skip_cost || HasCraftCost(data)) && (skip_near || HasCraftNear(data));
}

// Either means of payment is enough: the recipe's own cost or one unit of the item in the pay
// slot. A null pay_inventory leaves just the recipe's cost.
bool PlayerCharacterCraft::CanCraft(const CraftData* data, const InventoryData* pay_inventory, int pay_slot,
                                    bool skip_near) const {
    PlayerCharacter* c = GetCharacter();
    if (!data || !c || c->IsDead()) return false;
    return (HasCraftCost(data) || HasCraftPaySlot(data, pay_inventory, pay_slot)) &&
           (skip_near || HasCraftNear(data));
}

bool PlayerCharacterCraft::HasLearnt(const std::string& craft_id) const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    return d && d->IsIDUnlocked(craft_id);
}

// Recipes marked craftable are open from the start; the others need their id unlocked in the
// player's saved record.
bool PlayerCharacterCraft::IsUnlocked(const CraftData* data) const {
    return data && (data->craftable || HasLearnt(data->id));
}

// Gives the first reason that applies, or an empty string when none of these tests fails. The
// order matters: data is tested before its id is read, and the player before his state.
std::string PlayerCharacterCraft::WhyNot(const CraftData* data) const {
    PlayerCharacter* c = GetCharacter();
    if (!data) return "no such recipe";
    if (!c) return "no player";
    if (c->IsDead()) return "the player is dead";
    if (!IsUnlocked(data)) return "'" + data->id + "' is not learnt yet";
    if (data->craft_quantity <= 0 && data->GetItem()) return "'" + data->id + "' makes nothing";
    if (!HasCraftCost(data)) return "not enough items for '" + data->id + "'";
    if (!HasCraftNear(data))
        return "'" + data->id + "' must be made near " +
               (data->craft_near ? data->craft_near->title : std::string("its station"));
    return "";
}

// ---- paying ----

void PlayerCharacterCraft::PayCraftingCost(const CraftData* data) {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterInventory* inv = c ? c->Inventory() : nullptr;
    if (!data || !inv) return;
    CraftCostData cost = data->GetCraftCost();
    // Exact items go first. With a cost of 2 of one item plus 3 fillers of its group, taking the
    // fillers first could use up the 2 units that no other item can replace.
    for (const auto& [item, n] : cost.craft_items) inv->UseItem(item, n);
    for (const auto& [group, n] : cost.craft_fillers) inv->UseItemInGroup(group, n);
}

void PlayerCharacterCraft::PayCraftingCost(const CraftData* data, InventoryData* pay_inventory,
                                           int pay_slot) {
    // The slot is tested again because its content may have changed since placement began. If it
    // pays, one unit is taken and the recipe's cost is not charged; if not, the recipe's cost is.
    if (pay_inventory && HasCraftPaySlot(data, pay_inventory, pay_slot)) {
        pay_inventory->RemoveItemAt(pay_slot, 1);
        return;
    }
    PayCraftingCost(data);
}

// ---- starting ----

void PlayerCharacterCraft::StartCraftingOrBuilding(const CraftData* data, int quantity) {
    // Constructions and plants only enter placement here and nothing is paid yet. This is also
    // where nearness to the station is tested for them, since the later placement steps skip that
    // test.
    if (!CanCraft(data, false, false) || !IsUnlocked(data)) return;
    if (const ConstructionData* cons = data->GetConstruction()) {
        CraftConstructionBuildMode(cons);
    } else if (const PlantData* plant = data->GetPlant()) {
        CraftPlantBuildMode(plant, 0);
    } else {
        // The first unit starts now, so a quantity of 5 leaves 4 in the queue; a quantity of 0 or
        // less still makes one and queues none.
        StartCrafting(data);
        // Several at once: the rest follow one after another while each can still be paid.
        if (IsCrafting()) queue_left_ = std::max(0, quantity - 1);
    }
    if (data->craft_sound.IsSet()) TheAudio::SFX("craft", data->craft_sound.name, 0.8f);
}

// CancelCrafting must run before the new object is made: it destroys an object still being placed,
// which would otherwise stay in the scene once current_buildable_ points at the new one. The plant
// and character forms follow the same order.
void PlayerCharacterCraft::CraftConstructionBuildMode(const ConstructionData* data) {
    PlayerCharacter* c = GetCharacter();
    if (!data || !c) return;
    CancelCrafting();
    Construction* cons = Construction::CreateBuildMode(data, c->GetPosition() + c->GetFacing());
    EnterBuildMode(data, cons ? cons->GetObject() : nullptr);
}

void PlayerCharacterCraft::CraftPlantBuildMode(const PlantData* data, int stage) {
    PlayerCharacter* c = GetCharacter();
    if (!data || !c) return;
    CancelCrafting();
    Plant* plant = Plant::CreateBuildMode(data, c->GetPosition(), stage);
    EnterBuildMode(data, plant ? plant->GetObject() : nullptr);
}

void PlayerCharacterCraft::CraftCharacterBuildMode(const CharacterData* data) {
    PlayerCharacter* c = GetCharacter();
    if (!data || !c) return;
    CancelCrafting();
    Character* ch = Character::CreateBuildMode(data, c->GetPosition() + c->GetFacing());
    EnterBuildMode(data, ch ? ch->GetObject() : nullptr);
}

// Takes over a freshly created object as the one being placed. An object without a Buildable
// cannot be moved or finished, so it is destroyed at once and the current state stays as it was.
void PlayerCharacterCraft::EnterBuildMode(const CraftData* data, engine::Object* placed) {
    PlayerCharacter* c = GetCharacter();
    Buildable* b = placed ? placed->GetComponent<Buildable>() : nullptr;
    if (!b) {
        if (placed) engine::Object::Destroy(placed);
        engine::Log::Warning("'" + data->id + "' cannot be placed: its template has no Buildable");
        return;
    }
    current_buildable_ = b;
    b->StartBuild(c);
    current_build_data_ = data;
    // Placement begins with no pay slot, so BuildItemBuildMode has to record its slot after this
    // has run.
    ClearPaySlot();
    clicked_build = false;
    // Restarts the delay tested by CanBuild, which refuses during the first half second of
    // placement.
    build_timer = 0;
}

// Opens placement by the kind of thing the recipe makes. A recipe that makes an item has nothing
// to place and is ignored.
void PlayerCharacterCraft::CraftBuildMode(const CraftData* data) {
    if (!data) return;
    if (const PlantData* plant = data->GetPlant())
        CraftPlantBuildMode(plant, 0);
    else if (const ConstructionData* cons = data->GetConstruction())
        CraftConstructionBuildMode(cons);
    else if (const CharacterData* ch = data->GetCharacter())
        CraftCharacterBuildMode(ch);
}

// Places what a carried item builds. The item stays in its slot during placement; just its
// location is remembered, and CompleteBuilding takes the unit at the end.
void PlayerCharacterCraft::BuildItemBuildMode(InventoryData* inventory, int slot) {
    const InventoryItemData* e = inventory ? inventory->GetInventoryItem(slot) : nullptr;
    const ItemData* item = e ? ItemData::Get(e->item_id) : nullptr;
    const CraftData* data = item ? item->GetBuildData() : nullptr;
    if (!data) return;
    CraftBuildMode(data);
    if (!current_buildable_) return;
    pay_inventory_uid_ = inventory->uid;
    pay_inventory_type_ = static_cast<int>(inventory->type);
    pay_slot_ = slot;
}

void PlayerCharacterCraft::StartCrafting(const CraftData* data) {
    PlayerCharacter* c = GetCharacter();
    if (!data || !c || IsCrafting()) return;
    current_crafting_ = data;
    craft_timer = 0;
    // Must come before the next Step, which cancels a craft while the player moves.
    c->StopMove();
    // Without TheData the asset data comes from the catalog store and may be null, in which case
    // no indicator is shown.
    const AssetData* found = TheData::Get() ? &AssetData::Get() : CatalogStore::GetAssetData();
    // Recipes of 0.1 seconds or less get no indicator. One of 0.05 seconds therefore runs without
    // it and is completed by Step.
    if (found && found->action_progress.IsSet() && data->craft_duration > 0.1f &&
        engine::TemplateLibrary::Exists(found->action_progress.name)) {
        craft_progress_ = engine::TemplateLoader::Instantiate(found->action_progress.name, c->GetPosition(),
                                                              engine::math::kIdentity, &c->GetTransform());
        // The indicator fills over the recipe's own time, not its template's default.
        if (engine::Object* o = craft_progress_.get())
            if (ActionProgress* bar = o->GetComponent<ActionProgress>()) bar->duration = data->craft_duration;
    }
    // Below 0.01 seconds the work completes inside this call, so on return the craft may be over
    // and the placed object finished. Callers must not count on either still being in progress.
    if (data->craft_duration < 0.01f) CompleteCrafting();
}

// ---- placement ----

void PlayerCharacterCraft::ClearPaySlot() {
    pay_inventory_uid_.clear();
    pay_inventory_type_ = -1;
    pay_slot_ = -1;
}

Buildable* PlayerCharacterCraft::GetCurrentBuildable() const { return current_buildable_.get(); }

// Chooses the spot and sends the player there; the work itself begins in StartCraftBuilding. Once
// a spot is accepted, clicked_build makes further calls do nothing. Players who are InteractOnly
// must already be in build range.
void PlayerCharacterCraft::TryBuildAt(const engine::Vec3& pos) {
    PlayerCharacter* c = GetCharacter();
    Buildable* b = current_buildable_.get();
    if (!c || !b || clicked_build) return;
    if (c->interact_type == PlayerInteractBehavior::InteractOnly && !IsInBuildRange()) return;
    // The object is moved first because CheckIfCanBuild judges it where it stands. A refused spot
    // leaves clicked_build false, so another can be tried.
    b->SetBuildPositionTemporary(pos);
    if (!b->CheckIfCanBuild()) return;
    b->SetBuildPosition(pos);
    clicked_build = true;
    c->MoveTo(b->GetTransform().Position());
}

void PlayerCharacterCraft::StartCraftBuilding() {
    if (Buildable* b = current_buildable_.get()) StartCraftBuilding(b->GetTransform().Position());
}

void PlayerCharacterCraft::StartCraftBuilding(const engine::Vec3& pos) {
    PlayerCharacter* c = GetCharacter();
    Buildable* b = current_buildable_.get();
    if (!c || !current_build_data_ || !b || IsCrafting()) return;
    // The last argument skips the station test, as a building may stand away from the station. The
    // cost is only checked here; payment waits for CompleteBuilding.
    if (!CanCraft(current_build_data_, PayInventory(pay_inventory_uid_, pay_inventory_type_), pay_slot_,
                  true))
        return;
    b->SetBuildPositionTemporary(pos);
    if (!b->CheckIfCanBuild()) return;
    b->SetBuildPosition(pos);
    StartCrafting(current_build_data_);
    c->FaceTorward(pos);
}

// Measured from the player's interaction centre to the object being placed; a distance exactly
// equal to the range is outside.
bool PlayerCharacterCraft::IsInBuildRange() const {
    PlayerCharacter* c = GetCharacter();
    Buildable* b = current_buildable_.get();
    return c && b &&
           glm::distance(b->GetTransform().Position(), c->GetInteractCenter()) < b->GetBuildRange(c);
}

float PlayerCharacterCraft::GetBuildRange() const {
    Buildable* b = current_buildable_.get();
    return b ? b->GetBuildRange(GetCharacter()) : 0;
}

// True only after more than half a second of placement, counted by Step from the reset in
// EnterBuildMode.
bool PlayerCharacterCraft::CanBuild() const { return IsBuildMode() && build_timer > 0.5f; }

// Having a buildable is not enough: it must also report that it is still being built.
bool PlayerCharacterCraft::IsBuildMode() const {
    Buildable* b = current_buildable_.get();
    return b && b->IsBuilding();
}

bool PlayerCharacterCraft::IsFirstPlayerBuilding() {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    PlayerCharacterCraft* craft = p ? p->Crafting() : nullptr;
    return craft && craft->IsBuildMode();
}

void PlayerCharacterCraft::CompleteBuilding() {
    if (Buildable* b = current_buildable_.get()) CompleteBuilding(b->GetTransform().Position());
}

// Runs at the end of the timed work. The cost and the spot are tested again because items may have
// been spent or the place blocked meanwhile; if either fails, nothing is paid and the object is
// not finished.
void PlayerCharacterCraft::CompleteBuilding(const engine::Vec3& pos) {
    PlayerCharacter* c = GetCharacter();
    Buildable* b = current_buildable_.get();
    InventoryData* pay_inv = PayInventory(pay_inventory_uid_, pay_inventory_type_);
    if (!c || !IsCrafting() || !b || !CanCraft(current_crafting_, pay_inv, pay_slot_, true)) return;
    b->SetBuildPositionTemporary(pos);
    if (!b->CheckIfCanBuild()) return;
    b->SetBuildPosition(pos);
    c->FaceTorward(pos);
    const CraftData* data = current_crafting_;
    // Durability of the item a construction was built from carries over to its record.
    const InventoryItemData* pay_entry = pay_inv ? pay_inv->GetInventoryItem(pay_slot_) : nullptr;
    // Copied before payment, since removing the last unit from the slot can take the entry away
    // with it.
    float item_durability = pay_entry ? pay_entry->durability : -1;
    const ItemData* pay_item = pay_entry ? ItemData::Get(pay_entry->item_id) : nullptr;
    PayCraftingCost(data, pay_inv, pay_slot_);
    b->FinishBuild();
    // A creature set down from the player's hands is the player's: a pet follows its master.
    if (Pet* pet = b->GetComponent<Pet>(); pet && !pet->HasMaster()) pet->TamePet(c);
    if (auto* cons = b->GetComponent<Construction>(); cons && pay_item && pay_item->HasDurability())
        if (BuiltConstructionData* rec = cons->SaveData()) rec->durability = item_durability;
    if (PlayerCharacterData* d = c->Data()) d->AddCraftCount(data->id, 1);
    AwardXP(data);
    last_result_ = b->GetObject();
    clicked_build = false;
    // Dropped before the selection is cancelled below. The handler added in Start runs
    // CancelBuilding, which destroys whatever this still refers to, and that would be the finished
    // building.
    current_buildable_ = nullptr;
    current_build_data_ = nullptr;
    ClearPaySlot();
    c->StopAutoMove();
    if (PlayerUI* ui = PlayerUI::Get(c->player_id)) ui->CancelSelection();
    if (!b->build_audio.empty()) TheAudio::SFX("craft", b->build_audio, 0.8f);
    // Raised after the placement state is cleared, so listeners no longer find the player in build
    // mode.
    onBuild(b);
    c->TriggerBusy(1);
}

// Destroys the object being placed and forgets how it was to be paid. With no placement under way
// it just resets the fields.
void PlayerCharacterCraft::CancelBuilding() {
    if (Buildable* b = current_buildable_.get()) engine::Object::Destroy(b->GetObject());
    ClearPaySlot();
    clicked_build = false;
    current_buildable_ = nullptr;
    current_build_data_ = nullptr;
}

// Also drops the queued repeats and any placement. Nothing is given back because nothing has been
// paid before completion.
void PlayerCharacterCraft::CancelCrafting() {
    current_crafting_ = nullptr;
    queue_left_ = 0;
    if (engine::Object* p = craft_progress_.get()) engine::Object::Destroy(p);
    craft_progress_ = nullptr;
    CancelBuilding();
}

// Ends the current craft and starts the next queued one. An existing buildable means the work was
// for a placement; otherwise the result is made directly.
void PlayerCharacterCraft::CompleteCrafting() {
    const CraftData* data = current_crafting_;
    if (engine::Object* p = craft_progress_.get()) engine::Object::Destroy(p);
    craft_progress_ = nullptr;
    if (current_buildable_) {
        CompleteBuilding(current_buildable_->GetTransform().Position());
    } else {
        // Asked before crafting, because payment changes the answer. The return value of
        // CraftCraftable cannot tell success, as it is null when an item goes into the inventory.
        bool paid_before = HasCraftCost(data);
        CraftCraftable(data, false);
        if (!paid_before) queue_left_ = 0;
    }
    // Cleared before the next unit starts, since StartCrafting refuses while a craft is running.
    // For a quantity of 3 the queue goes 2, 1, 0, and the third completion ends it. The queue also
    // ends early if the next unit cannot be paid or the station is no longer near.
    current_crafting_ = nullptr;
    if (queue_left_ > 0 && data && CanCraft(data, false, false)) {
        queue_left_--;
        StartCrafting(data);
    } else {
        queue_left_ = 0;
    }
}

// ---- direct crafting ----

Craftable* PlayerCharacterCraft::CraftCraftable(const CraftData* data, bool skip_cost) {
    // Makes the result at once, without timer or placement. Null means either that nothing was
    // made or that an item went into the inventory.
    if (!data) return nullptr;
    if (const ItemData* item = data->GetItem()) return CraftItem(item, skip_cost);
    if (const ConstructionData* c = data->GetConstruction()) return CraftConstruction(c, skip_cost);
    if (const PlantData* p = data->GetPlant()) return CraftPlant(p, 0, skip_cost);
    if (const CharacterData* ch = data->GetCharacter()) return CraftCharacter(ch, skip_cost);
    return nullptr;
}

// Skipping the cost does not skip the station test; the other direct forms below behave the same.
Craftable* PlayerCharacterCraft::CraftItem(const ItemData* item, bool skip_cost) {
    if (!CanCraft(item, skip_cost, false)) return nullptr;
    if (!skip_cost) PayCraftingCost(item);
    return CraftItemSkip(item);
}

// Gives the item without any test or payment, so callers must have done both; GrantRewards uses it
// for free items. The whole craft_quantity goes into the inventory or, if it does not fit, onto
// the ground at the player's position. Only a dropped item is returned.
Craftable* PlayerCharacterCraft::CraftItemSkip(const ItemData* item) {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterInventory* inv = c ? c->Inventory() : nullptr;
    if (!item || !inv) return nullptr;
    Item* dropped = nullptr;
    if (inv->CanTakeItem(item, item->craft_quantity))
        inv->GainItem(item, item->craft_quantity);
    else
        dropped = Item::Create(item, c->GetPosition(), item->craft_quantity);
    last_result_ = dropped ? dropped->GetObject() : nullptr;
    // Counts crafts, not units: a recipe yielding 4 raises the count by 1. Experience is likewise
    // awarded once per craft.
    if (PlayerCharacterData* d = c->Data()) d->AddCraftCount(item->id, 1);
    engine::Log::Info("crafted item.id " + item->id);
    AwardXP(item);
    onCraft(item);
    return dropped;
}

Craftable* PlayerCharacterCraft::CraftConstruction(const ConstructionData* data, bool skip_cost) {
    PlayerCharacter* c = GetCharacter();
    if (!c || !CanCraft(data, skip_cost, false)) return nullptr;
    if (!skip_cost) PayCraftingCost(data);
    // Created one facing length in front of the player, without the CheckIfCanBuild test that
    // placement makes.
    Construction* cons = Construction::Create(data, c->GetPosition() + c->GetFacing());
    last_result_ = cons ? cons->GetObject() : nullptr;
    if (PlayerCharacterData* d = c->Data()) d->AddCraftCount(data->id, 1);
    AwardXP(data);
    onCraft(data);
    return cons;
}

Craftable* PlayerCharacterCraft::CraftPlant(const PlantData* data, int stage, bool skip_cost) {
    PlayerCharacter* c = GetCharacter();
    if (!c || !CanCraft(data, skip_cost, false)) return nullptr;
    if (!skip_cost) PayCraftingCost(data);
    Plant* p = Plant::Create(data, c->GetPosition() + c->GetFacing() * 0.4f, kFacingYaw180, stage);
    last_result_ = p ? p->GetObject() : nullptr;
    if (PlayerCharacterData* d = c->Data()) d->AddCraftCount(data->id, 1);
    AwardXP(data);
    onCraft(data);
    return p;
}

Craftable* PlayerCharacterCraft::CraftCharacter(const CharacterData* data, bool skip_cost) {
    PlayerCharacter* c = GetCharacter();
    if (!c || !CanCraft(data, skip_cost, false)) return nullptr;
    if (!skip_cost) PayCraftingCost(data);
    Character* ch = Character::Create(data, c->GetPosition() + c->GetFacing() * 0.8f, kFacingYaw180);
    last_result_ = ch ? ch->GetObject() : nullptr;
    if (PlayerCharacterData* d = c->Data()) d->AddCraftCount(data->id, 1);
    AwardXP(data);
    onCraft(data);
    return ch;
}

// Uses up one carried item to make what it builds, at once and without placement. The item is the
// payment, so the recipe's cost is skipped, but the station must still be near.
void PlayerCharacterCraft::BuildItem(InventoryData* inventory, int slot) {
    const InventoryItemData* e = inventory ? inventory->GetInventoryItem(slot) : nullptr;
    const ItemData* item = e ? ItemData::Get(e->item_id) : nullptr;
    const CraftData* data = item ? item->GetBuildData() : nullptr;
    if (!data || !CanCraft(data, true, false)) return;
    // Read before the unit is removed, because the entry may not outlive its last unit.
    float durability = e->durability;
    inventory->RemoveItemAt(slot, 1);
    Craftable* made = CraftCraftable(data, true);
    // The cast gives null for plants, characters and a null result, so the durability is passed on
    // to constructions alone.
    if (auto* cons = dynamic_cast<Construction*>(made); cons && item->HasDurability())
        if (BuiltConstructionData* rec = cons->SaveData()) rec->durability = durability;
    if (item->craft_sound.IsSet()) TheAudio::SFX("craft", item->craft_sound.name, 0.8f);
    if (PlayerCharacter* c = GetCharacter())
        if (PlayerUI* ui = PlayerUI::Get(c->player_id)) ui->CancelSelection();
}

// ---- knowledge ----

void PlayerCharacterCraft::LearnCraft(const std::string& craft_id) {
    PlayerCharacter* c = GetCharacter();
    if (PlayerCharacterData* d = c ? c->Data() : nullptr) d->UnlockID(craft_id);
}

int PlayerCharacterCraft::CountTotalCrafted(const CraftData* data) const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    return data && d ? d->GetCraftCount(data->id) : 0;
}

void PlayerCharacterCraft::ResetCraftCount(const CraftData* data) {
    PlayerCharacter* c = GetCharacter();
    if (PlayerCharacterData* d = c ? c->Data() : nullptr; d && data) d->ResetCraftCount(data->id);
}

void PlayerCharacterCraft::ResetCraftCount() {
    PlayerCharacter* c = GetCharacter();
    if (PlayerCharacterData* d = c ? c->Data() : nullptr) d->ResetCraftCount();
}

// Hands out rewards noted in the settings. For an id "hat" the key is "character_hat", and the
// reward is due only while the stored value is "hat" itself. Writing "0" afterwards keeps the next
// Start from giving it again.
void PlayerCharacterCraft::GrantRewards() {
    for (const std::string& id : reward_ids) {
        const std::string key = "character_" + id;
        std::string stored = engine::Settings::GetString(key);
        if (stored != id) continue;
        if (const CraftData* data = CraftData::Get(stored))
            if (const ItemData* item = data->GetItem()) CraftItemSkip(item);
        engine::Settings::SetString(key, "0");
    }
}

// Recipes with no positive craft_xp, or a player without attributes, award nothing.
void PlayerCharacterCraft::AwardXP(const CraftData* data) {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterAttribute* attr = c ? c->Attributes() : nullptr;
    if (attr && data && data->craft_xp > 0) attr->GainXP(data->GetCraftXPType(), data->craft_xp);
}

// ---- queries ----

float PlayerCharacterCraft::GetCraftProgress() const {
    // The share of the recipe's time that has passed: 3 seconds of 4 give 0.75. Recipes of 0.01
    // seconds or less report 0, which also avoids dividing by zero.
    if (!IsCrafting() || current_crafting_->craft_duration <= 0.01f) return 0;
    return craft_timer / current_crafting_->craft_duration;
}

CraftStation* PlayerCharacterCraft::GetCraftStation() const {
    PlayerCharacter* c = GetCharacter();
    return c ? CraftStation::GetNearestInRange(c->GetPosition()) : nullptr;
}

// The groups of the nearest station in range replace the player's own groups; the two lists are
// not merged.
std::vector<const GroupData*> PlayerCharacterCraft::GetCraftGroups() const {
    if (CraftStation* s = GetCraftStation()) return s->craft_groups;
    return craft_groups;
}

}  // namespace Kestrow
