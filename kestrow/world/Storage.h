#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class InventoryData;
class PlayerCharacter;
class SData;

// A chest: its contents are the saved Storage inventory under the chest's uid, filled from
// starting_items the first time this save sees it.
class Storage : public engine::Component {
public:
    int storage_size = 10;
    std::vector<const SData*> starting_items;

    // What shows the contents: the storage panel sets it; unset, opening only prepares the
    // inventory.
    using OpenHandler =
        std::function<void(PlayerCharacter* player, Storage* storage, InventoryData* inventory)>;
    static void SetOpenHandler(OpenHandler handler);

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The contents shown to the player, or null (logged) when the chest has no uid.
    InventoryData* OpenStorage(PlayerCharacter* player);
    // The chest's saved inventory, made empty when the save has none (or a damaged one).
    InventoryData* GetInventory() const;
    std::string GetUID() const;
    bool HasUID() const { return !GetUID().empty(); }

    static Storage* GetNearest(const engine::Vec3& pos, float range);
    static engine::Registry<Storage>::Walk GetAll();
    // The saved Storage inventory under uid, made when missing; null for "" or no saved game.
    static InventoryData* InventoryOf(const std::string& uid, int size);
    // Fills an inventory from starting items: items once each, loot entries by their chance.
    static void Fill(InventoryData& inventory, const std::vector<const SData*>& items);

private:
    engine::Registry<Storage>::Membership registered_;
};

}  // namespace Kestrow
