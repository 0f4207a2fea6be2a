#pragma once
#include <functional>
#include <optional>

namespace Kestrow {

class GroupData;
class ItemSlot;
class PlayerCharacter;
class SAction;
class Selectable;

// What the catalog needs to know about action assets and selectables, which the world layer
// above it defines. Set once at start-up, in GameSetup::Install. Unset hooks answer "no": no
// merge action, no automatic action, no group.
struct ActionHooks {
    // nullopt when the action is not a merge action; else its merge_target (null: any target).
    std::function<std::optional<const GroupData*>(const SAction*)> merge_target;
    // True when the action is automatic and can be done now on that slot.
    std::function<bool(const SAction*, PlayerCharacter*, ItemSlot*)> auto_can_do;
    // Whether a world object carries the group.
    std::function<bool(const Selectable*, const GroupData*)> selectable_has_group;

    static ActionHooks& Get();
};

}  // namespace Kestrow
