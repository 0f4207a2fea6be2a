#pragma once
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class InventoryData;
class Item;
class ItemSlot;
class PlayerCharacterData;
class Selectable;

// Stand-in for the player character until its own module lands: the registry, the saved data,
// the interaction range, death, the selected inventory slot, a busy lock and taking items.
// Only what the game loop, selectables and items call.
class PlayerCharacter : public engine::Component {
public:
    int player_id = 0;
    float interact_range = 0;

    // Raised when using a selectable asks for the world action menu (the menu is not built yet).
    engine::Event<Selectable*, engine::Vec3> onOpenActionSelector;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;

    static const std::vector<PlayerCharacter*>& GetAll();
    // The living character with the lowest player id.
    static PlayerCharacter* GetFirst();
    static PlayerCharacter* Get(int player_id);

    PlayerCharacterData* SaveData() const;
    InventoryData* GetInventory() const;
    engine::Vec3 GetPosition() const;
    void FaceTorward(engine::Vec3 pos);

    bool IsDead() const { return dead_; }
    void SetDead(bool dead) { dead_ = dead; }

    ItemSlot* GetSelectedSlot() const;
    void SetSelectedSlot(ItemSlot* slot);
    void CancelSelection();
    void OpenActionSelector(Selectable* select, engine::Vec3 pos) { onOpenActionSelector(select, pos); }

    // Locks the character for duration seconds, then runs done (unless cancelled).
    void RunBusy(float duration, std::function<void()> done);
    void CancelBusy();
    bool IsBusy() const { return busy_; }

    // Puts a world item into the inventory and picks it up; false when it does not fit.
    bool TakeItem(Item* item);
    void AutoTakeItem(Item* item) { TakeItem(item); }

private:
    engine::Ref<engine::Component> selected_slot_;
    engine::RoutineId busy_routine_ = 0;
    bool busy_ = false;
    bool dead_ = false;
};

}  // namespace Kestrow
