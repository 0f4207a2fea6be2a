#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class Buildable;
class CharacterData;
class Craftable;
class CraftData;
class CraftStation;
class ConstructionData;
class GroupData;
class InventoryData;
class ItemData;
class PlantData;
class PlayerCharacter;

// The player's crafting: whether a recipe can be made now, paying for it, the crafting time,
// the result, and the placement of what must be built in the world.
class PlayerCharacterCraft : public engine::Component {
public:
    std::vector<const GroupData*> craft_groups;
    // The item ids that rewards of the meta-game may grant, in the order they are handed out.
    std::vector<std::string> reward_ids{"map",       "scroll_gun", "bread", "pokebowl", "baseball_bat",
                                        "slingshot", "bow",        "spear", "backpack", "helmet_wood"};

    engine::Event<const CraftData*> onCraft;
    engine::Event<Buildable*> onBuild;

    float build_timer = 0;
    float craft_timer = 0;
    bool clicked_build = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;

    // Checks.
    bool HasCraftCost(const CraftData* data) const;
    bool HasCraftNear(const CraftData* data) const;
    bool HasCraftPaySlot(const CraftData* data, const InventoryData* inventory, int slot) const;
    bool CanCraft(const CraftData* data, bool skip_cost = false, bool skip_near = false) const;
    bool CanCraft(const CraftData* data, const InventoryData* pay_inventory, int pay_slot,
                  bool skip_near) const;
    bool HasLearnt(const std::string& craft_id) const;
    bool IsUnlocked(const CraftData* data) const;
    int CountRequirements(const CraftData* data) const;
    // Why the recipe cannot be made now, or empty when it can.
    std::string WhyNot(const CraftData* data) const;

    // Paying.
    void PayCraftingCost(const CraftData* data);
    void PayCraftingCost(const CraftData* data, InventoryData* pay_inventory, int pay_slot);

    // Starting.
    void StartCraftingOrBuilding(const CraftData* data, int quantity = 1);
    void CraftConstructionBuildMode(const ConstructionData* data);
    void CraftPlantBuildMode(const PlantData* data, int stage);
    void CraftCharacterBuildMode(const CharacterData* data);
    void CraftBuildMode(const CraftData* data);
    void BuildItemBuildMode(InventoryData* inventory, int slot);
    void StartCrafting(const CraftData* data);

    // Placement.
    void TryBuildAt(const engine::Vec3& pos);
    void StartCraftBuilding();
    void StartCraftBuilding(const engine::Vec3& pos);
    bool IsInBuildRange() const;
    float GetBuildRange() const;
    bool CanBuild() const;
    bool IsBuildMode() const;
    void CompleteBuilding();
    void CompleteBuilding(const engine::Vec3& pos);
    void CancelBuilding();
    void CancelCrafting();
    // The controls hide the stick and the pointer's hover while the first player places something.
    static bool IsFirstPlayerBuilding();

    // Direct crafting.
    Craftable* CraftCraftable(const CraftData* data, bool skip_cost);
    Craftable* CraftItem(const ItemData* item, bool skip_cost);
    Craftable* CraftItemSkip(const ItemData* item);
    Craftable* CraftConstruction(const ConstructionData* data, bool skip_cost);
    Craftable* CraftPlant(const PlantData* data, int stage, bool skip_cost);
    Craftable* CraftCharacter(const CharacterData* data, bool skip_cost);
    void BuildItem(InventoryData* inventory, int slot);

    // Knowledge and statistics.
    void LearnCraft(const std::string& craft_id);
    int CountTotalCrafted(const CraftData* data) const;
    void ResetCraftCount(const CraftData* data);
    void ResetCraftCount();
    void GrantRewards();

    // Queries.
    bool ClickedBuild() const { return clicked_build; }
    bool IsCrafting() const { return current_crafting_ != nullptr; }
    float GetCraftProgress() const;
    Buildable* GetCurrentBuildable() const;
    const CraftData* GetCurrentBuildData() const { return current_build_data_; }
    const CraftData* GetCurrentCrafting() const { return current_crafting_; }
    // Units still to make after the one being crafted (crafting several at once).
    int QueuedCount() const { return queue_left_; }
    PlayerCharacter* GetCharacter() const;
    CraftStation* GetCraftStation() const;
    std::vector<const GroupData*> GetCraftGroups() const;
    // The last object the crafting made or finished placing (an item on the ground, a construction...).
    engine::Object* GetLastResult() const { return last_result_.get(); }
    // The progress indicator of the crafting under way, or null.
    engine::Object* GetProgressIndicator() const { return craft_progress_.get(); }
    // Every frame step for a frame time (what Update runs).
    void Step(float dt);

private:
    void AwardXP(const CraftData* data);
    void CompleteCrafting();
    void ClearPaySlot();
    // Makes the object the one being placed; one that cannot be placed is removed again.
    void EnterBuildMode(const CraftData* data, engine::Object* placed);

    mutable engine::Ref<PlayerCharacter> character_;  // found again on first use when added before it
    engine::Ref<Buildable> current_buildable_;
    const CraftData* current_build_data_ = nullptr;
    const CraftData* current_crafting_ = nullptr;
    engine::Ref<engine::Object> craft_progress_;
    // The pay slot by inventory uid and type: records die with a loaded game.
    std::string pay_inventory_uid_;
    int pay_inventory_type_ = -1;
    int pay_slot_ = -1;
    int queue_left_ = 0;
    engine::Ref<engine::Object> last_result_;
};

}  // namespace Kestrow
