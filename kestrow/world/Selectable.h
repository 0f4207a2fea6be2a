#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
class Object;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class Character;
class Destructible;
class GroupData;
class PlayerCharacter;
class TheCamera;
class SAction;

// How a selectable is interacted with. Values are stored in content: never renumber.
enum class SelectableType : int {
    Interact = 0,          // at the object's position
    InteractBound = 5,     // at the closest point of its colliders' bounds
    InteractSurface = 10,  // at the clicked point of a surface (water, ground)
    CantInteract = 20,     // can be selected, not interacted with
    CantSelect = 30,       // ignored by pointer selection
};

// Anything the player can point at, walk to and use. Registries answer nearest-object queries;
// far objects are switched off by the distance optimisation.
class Selectable : public engine::Component {
public:
    SelectableType type = SelectableType::Interact;
    float use_range = 2;
    std::vector<const SAction*> actions;
    std::vector<const GroupData*> groups;
    float active_range = 40;
    bool always_run_scripts = false;
    engine::Ref<engine::Object> outline;
    bool generate_outline = false;
    engine::MaterialPtr outline_material;
    bool dont_optimize = false;
    bool dont_destroy = false;

    engine::Event<> onSelect;
    engine::Event<PlayerCharacter*> onUse;
    engine::Event<> onDestroy;

    Selectable() = default;
    ~Selectable() override;
    static void Reflect(engine::TypeBuilder& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Select() { onSelect(); }
    // Merge action of the player's selected item, else an automatic action, else the action
    // menu at pos; onUse is raised in every case.
    void Use(PlayerCharacter* character, engine::Vec3 pos);
    const SAction* FindAutoAction(PlayerCharacter* character);

    void SetActive(bool visible, bool turn_off_object);
    void SetHover(bool value);
    void Destroy(float delay = 0);

    engine::Vec3 GetPosition() const;
    bool IsHovered() const { return is_hovered_; }
    bool IsActive() const;
    bool AreScriptsActive() const { return is_active_ || always_run_scripts; }
    bool CanBeClicked() const;
    bool CanBeInteracted() const;
    bool CanAutoInteract() const;

    void AddGroup(const GroupData* group);
    void RemoveGroup(const GroupData* group);
    bool HasGroup(const GroupData* group) const;
    bool HasGroup(std::span<const GroupData* const> mgroups) const;
    const std::vector<const GroupData*>& GetGroups() const { return active_groups_; }

    float GetUseRange(const PlayerCharacter* character) const;
    bool IsInUseRange(const PlayerCharacter* character) const;
    engine::Vec3 GetClosestInteractPoint(engine::Vec3 pos) const;
    engine::Vec3 GetClosestInteractPoint(engine::Vec3 pos, engine::Vec3 click_pos) const;
    engine::Vec3 GetClosestPoint(engine::Vec3 pos) const;
    bool IsNearCamera(float distance) const;

    Character* GetCharacter() const;
    // The hit points of the object, or null when it has none.
    Destructible* GetDestructible() const;
    std::string GetUID() const;

    // Nearest queries over the active set. Each skips disabled components and inactive objects,
    // and a candidate replaces the best only when strictly closer, so the first one in the
    // active set's order wins a tie. They run on a spatial grid that gives exactly the answers
    // of the scans below, which stay as the reference.
    static Selectable* GetNearest(engine::Vec3 pos, float range = 999);
    static Selectable* GetNearestHover(engine::Vec3 pos, float range = 999);
    static Selectable* GetNearestAutoInteract(engine::Vec3 pos, float range = 999);
    static Selectable* GetNearestGroup(const GroupData* group, engine::Vec3 pos, float range = 999);
    static Selectable* GetNearestGroup(std::span<const GroupData* const> groups, engine::Vec3 pos,
                                       float range = 999);
    static Selectable* GetNearestRaycast(float range = 999);
    static Selectable* GetByUID(const std::string& uid);

    static Selectable* ScanNearest(engine::Vec3 pos, float range);
    static Selectable* ScanNearestHover(engine::Vec3 pos, float range);
    static Selectable* ScanNearestAutoInteract(engine::Vec3 pos, float range);
    static Selectable* ScanNearestGroup(std::span<const GroupData* const> groups, engine::Vec3 pos,
                                        float range);

    // The active set in its order (holes skipped) and every selectable in creation order.
    static std::vector<Selectable*> GetAllActive();
    static engine::Registry<Selectable>::Walk GetAll();
    static int ActiveCount();

    // Switches selectables on and off by distance from the camera point.
    static void RefreshActiveByDistance(engine::Vec3 camera_point);
    // The point that pass measures from: the camera's target moved ahead along its level
    // facing by optim_facing_offset, so more of the view ahead stays awake than behind.
    static engine::Vec3 OptimPoint(const TheCamera& cam);

    // The interaction distances the nearest queries rank by.
    float AutoInteractDistance(engine::Vec3 pos) const;
    float GroupDistance(engine::Vec3 pos) const;
    // A box holding every point a query can rank this selectable by.
    void ReachBounds(engine::Vec3& min, engine::Vec3& max) const;
    int ActiveSlot() const { return active_slot_; }

private:
    friend class SelectableIndex;
    void BuildOutline();
    void JoinActive();
    void LeaveActive();

    std::vector<engine::Ref<engine::Collider>> colliders_;
    std::vector<engine::Ref<engine::Component>> scripts_;
    std::vector<engine::Ref<engine::Component>> animators_;  // kind "Animator"
    // The object's Destructible and Character, found again only when its components change:
    // creatures ask for them of every object near them.
    void FindCompanions() const;
    mutable uint32_t companions_version_ = ~uint32_t(0);
    mutable engine::Ref<engine::Component> destructible_;
    mutable engine::Ref<engine::Component> character_;
    std::vector<const GroupData*> active_groups_;
    bool is_hovered_ = false;
    bool is_active_ = true;
    engine::Registry<Selectable>::Membership registered_;
    int active_slot_ = -1;
};

}  // namespace Kestrow
