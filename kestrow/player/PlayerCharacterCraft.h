#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class InventoryData;
class PlayerCharacter;

// The player's crafting and building. Until constructions can be placed there is never a
// build mode, so every build question answers no and every build request does nothing.
class PlayerCharacterCraft : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder&) {}
    void Awake() override;

    bool IsBuildMode() const { return false; }
    // The controls hide the stick and the pointer's hover while the first player places something.
    static bool IsFirstPlayerBuilding();
    bool CanBuild() const { return false; }
    bool ClickedBuild() const { return false; }  // a build spot was confirmed
    engine::Object* GetCurrentBuildable() const { return nullptr; }
    float GetBuildRange() const { return 0; }
    bool IsInBuildRange() const { return false; }
    void StartCraftBuilding() {}
    void StartCraftBuilding(const engine::Vec3&) {}
    void TryBuildAt(const engine::Vec3&) {}
    void CancelCrafting() {}
    void BuildItem(InventoryData*, int) {}
    PlayerCharacter* GetCharacter() const;

private:
    mutable engine::Ref<PlayerCharacter> character_;  // found again on first use when added before it
};

}  // namespace Kestrow
