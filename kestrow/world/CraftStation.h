#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class GroupData;
class PlayerCharacter;

// A construction or scene object near which more recipe categories are offered; using it
// opens the craft panel.
class CraftStation : public engine::Component {
public:
    std::vector<const GroupData*> craft_groups;
    float range = 3;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool HasCrafting() const { return !craft_groups.empty(); }
    bool IsBeingPlaced() const;
    void OnUse(PlayerCharacter* character);

    // The nearest station not being placed whose own range reaches pos (distances under 99).
    static CraftStation* GetNearestInRange(engine::Vec3 pos);
    static engine::Registry<CraftStation>::Walk GetAll();

private:
    engine::Registry<CraftStation>::Membership registered_;
};

}  // namespace Kestrow
