#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "kestrow/ui/MixingPanel.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class InventoryData;
class ItemData;
class PlayerCharacter;
class Selectable;

// A pot the player fills with ingredients and mixes into a meal: its contents are the saved
// Storage inventory under the pot's uid; the first recipe whose cost they meet is made.
class MixingPot : public engine::Component, public MixingStation {
public:
    std::vector<const ItemData*> recipes;  // in priority order
    int max_items = 6;
    bool clear_on_mix = false;

    // What shows the pot: the mixing panel sets it; unset, using the pot only prepares it.
    using OpenHandler = std::function<void(PlayerCharacter* player, MixingPot* pot)>;
    static void SetOpenHandler(OpenHandler handler);

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;

    void OnUse(PlayerCharacter* player);
    Selectable* GetSelectable() const;
    // The contents, or null without a uid.
    InventoryData* GetInventory() const;
    // The first recipe the contents pay for, or null.
    const ItemData* FindRecipe() const;
    // Pays the first such recipe from the contents and gives the player its result; the
    // recipe made, or null when none could be.
    const ItemData* Mix(PlayerCharacter* player);

    // What the mixing panel asks of its station.
    const std::vector<const ItemData*>& MixingRecipes() const override { return recipes; }
    bool ClearOnMix() const override { return clear_on_mix; }
    engine::Vec3 MixingPosition() const override;
    float MixingUseRange() const override;
    engine::Object* MixingObject() const override { return GetObject(); }
    InventoryData* MixingResult() const override;
    // The uid of the saved inventory that holds a mixed result: the pot's uid + "_mixed".
    static std::string ResultUID(const std::string& pot_uid);
};

}  // namespace Kestrow
