/*
 * Keeps the list of everything the player can point at or use, and answers which one is nearest,
 * hovered or in reach. Waking puts an object in a registry of all selectables and in a smaller
 * active set mirrored by a spatial index; the distance pass then moves objects in and out of that
 * set as the camera point moves. Nearest queries go through the index, while the Scan versions
 * walk the active set with the same conditions and distances. Using an object tries the held item
 * first, then an automatic action, then the action menu. Anything that changes active membership
 * has to go through the join and leave pair, or the set, its count and the index drift apart.
 */
#include "kestrow/world/Selectable.h"

#include <algorithm>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/GameData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/AAction.h"
#include "kestrow/world/ActionCodec.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/HuntWatch.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/SelectableIndex.h"

namespace Kestrow {
namespace {
// A freed place in active holds null until it is reused, so every walk over it must skip nulls.
// active_count is the number of filled places, not the length of the vector.
struct SelectableRegistry {
    engine::Registry<Selectable> all;  // creation order
    std::vector<Selectable*> active;   // the active set: places are reused last-freed first
    std::vector<int> free;
    int active_count = 0;
};
SelectableRegistry& SelectableR() {
    static SelectableRegistry r;
    return r;
}

// Where the view is: the game's camera, or the scene's main camera in a scene without it.
engine::Vec3 CameraPosition() {
    if (TheCamera* c = TheCamera::Get()) return c->GetTransform().Position();
    auto* cam = engine::CameraComponent::Main();
    return cam ? cam->GetTransform().Position() : engine::Vec3(0);
}
engine::Vec3 CameraTarget() {
    TheCamera* c = TheCamera::Get();
    return c ? c->GetTargetPos() : CameraPosition();
}

// The null test covers the freed places of the active set.
bool Usable(const Selectable* s) { return s && s->IsActiveAndEnabled(); }

// The shared parent of hint effects, found by name once per scene rather than once per object.
engine::Object* SelectableFxParent() {
    static engine::Ref<engine::Object> parent;
    engine::Object* o = parent.get();
    // The cached parent may have been destroyed, for instance with its scene, so it is checked on
    // each call and found or made again.
    if (!o || o->IsDestroyed()) {
        o = engine::Object::Find("FX");
        if (!o) o = engine::Object::Create("FX");
        parent = engine::Ref<engine::Object>(o);
    }
    return o;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Selectable);

void Selectable::Reflect(engine::TypeBuilder& t) {
    t.Field("type", &Selectable::type)
        .Field("use_range", &Selectable::use_range)
        .Field("actions", &Selectable::actions)
        .Field("groups", &Selectable::groups)
        .Field("active_range", &Selectable::active_range)
        .Field("always_run_scripts", &Selectable::always_run_scripts)
        .Field("outline", &Selectable::outline)
        .Field("generate_outline", &Selectable::generate_outline)
        .Field("outline_material", &Selectable::outline_material)
        .Field("dont_optimize", &Selectable::dont_optimize)
        .Field("dont_destroy", &Selectable::dont_destroy);
}

Selectable::~Selectable() {
    // Objects torn down without their destroy hook (a discarded template) must not stay listed.
    if (registered_.Joined() || active_slot_ >= 0) OnDestroy();
}

void Selectable::Awake() {
    SelectableRegistry& r = SelectableR();
    // Colliders, scripts and animators are gathered once here; components added later are not
    // switched by SetActive or measured by GetClosestPoint.
    for (engine::Collider* c : GetObject()->GetComponentsInChildren<engine::Collider>(true))
        colliders_.push_back(c);
    for (const auto& c : GetObject()->Components())
        if (c.get() != this) scripts_.push_back(c.get());
    for (engine::Component* c : GetObject()->GetComponentsInChildren<engine::Component>(true))
        if (c->TypeName() == "Animator") animators_.push_back(c);
    // AddGroup and RemoveGroup work on this copy, so the groups field keeps its designer value.
    active_groups_ = groups;
    registered_.Join(r.all, this);
    is_active_ = true;
    JoinActive();
}

void Selectable::Start() {
    // Colliders are sized by now, whatever order the object's components woke in.
    if (active_slot_ >= 0) SelectableIndex::Get().Rebin(this);
    if (generate_outline && outline_material) BuildOutline();
    const AssetData& assets = AssetData::Get();
    if (!groups.empty() && assets.item_merge_fx.IsSet()) {
        engine::Object* fx_parent = SelectableFxParent();
        engine::TemplateLoader::Instantiate(assets.item_merge_fx.name, GetPosition(),
                                            &fx_parent->GetTransform());
    }
}

void Selectable::OnDestroy() {
    // Harmless when the object has already left the active set, since LeaveActive returns at once
    // without a place.
    LeaveActive();
    registered_.Leave();
}

void Selectable::JoinActive() {
    SelectableRegistry& r = SelectableR();
    if (active_slot_ >= 0) return;
    // The last place freed is filled first: if places 1 and then 0 are freed, the next object gets
    // 0 and the one after it gets 1.
    if (!r.free.empty()) {
        active_slot_ = r.free.back();
        r.free.pop_back();
        r.active[active_slot_] = this;
    } else {
        active_slot_ = static_cast<int>(r.active.size());
        r.active.push_back(this);
    }
    ++r.active_count;
    SelectableIndex::Get().Insert(this);
}

void Selectable::LeaveActive() {
    SelectableRegistry& r = SelectableR();
    if (active_slot_ < 0) return;
    // Leaves the index while the object still holds its place, the reverse of JoinActive, which
    // inserts only once the place is set.
    SelectableIndex::Get().Remove(this);
    r.active[active_slot_] = nullptr;
    r.free.push_back(active_slot_);
    active_slot_ = -1;
    --r.active_count;
    // When the last object leaves, the places start again from 0 instead of keeping a long run of
    // nulls for later walks.
    if (r.active_count == 0) {
        r.active.clear();
        r.free.clear();
    }
}

// Gives each mesh below the object a twin drawn in the outline material. The first twin becomes
// the outline object that SetHover switches, and the others hang under it.
void Selectable::BuildOutline() {
    engine::Object* first = nullptr;
    for (engine::MeshRenderer* mr : GetObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        engine::Transform& src = mr->GetTransform();
        engine::Object* copy = engine::Object::Create("OutlineMesh");
        copy->layer = mr->GetObject()->layer;
        copy->GetTransform().SetPositionAndRotation(src.Position(), src.Rotation());
        // The world pose and world scale are set before parenting, and SetParent is told to keep
        // them, so each twin lies exactly over its source.
        copy->GetTransform().SetLocalScale(src.LossyScale());
        // Only the first copy is switched by the hover; the others hang under it and follow.
        if (!first) copy->SetActive(false);
        copy->GetTransform().SetParent(first ? &first->GetTransform() : &GetTransform(), true);
        auto* r = copy->AddComponent<engine::MeshRenderer>();
        r->SetMesh(mr->GetMesh());
        // One outline material for each material of the source: a mesh with three gets three, and
        // a mesh with none still gets one.
        std::vector<engine::MaterialPtr> mats(std::max<size_t>(1, mr->GetMaterials().size()),
                                              outline_material);
        r->SetMaterials(std::move(mats));
        r->SetCastShadows(false);
        r->SetReceiveShadows(false);
        r->SetOutline(true, outline_material->color);
        if (!first) first = copy;
    }
    // With no mesh found, an outline set by the designer stays in place.
    if (first) outline = first;
}

void Selectable::Use(PlayerCharacter* character, engine::Vec3 pos) {
    if (!Enabled()) return;
    ItemSlot* slot = character ? character->GetSelectedSlot() : nullptr;
    const ItemData* item = slot ? slot->GetItem() : nullptr;
    // A null character gives no slot, no item and so no merge, which is why the merge branch can
    // use character without a test.
    const auto* merge = dynamic_cast<const MAction*>(item ? item->FindMergeAction(this) : nullptr);
    const SAction* aaction = FindAutoAction(character);
    // A merge that cannot be done falls through to the automatic action and the menu instead of
    // ending the use.
    if (merge && merge->CanDoAction(character, slot, this)) {
        merge->DoAction(character, slot, this);
        character->CancelSelection();
    } else if (aaction && aaction->CanDoAction(character, this)) {
        aaction->DoAction(character, this);
    } else if (!actions.empty() && character) {
        character->OpenActionSelector(this, pos);
    }
    // Raised on every use of an enabled object, whichever branch ran, even when none did.
    onUse(character);
}

const SAction* Selectable::FindAutoAction(PlayerCharacter* character) {
    // List order decides: the first automatic action that can be done now wins.
    for (const SAction* a : actions)
        if (a && a->IsAuto() && a->CanDoAction(character, this)) return a;
    return nullptr;
}

void Selectable::SetActive(bool visible, bool turn_off_object) {
    if (is_active_ == visible) return;
    // dont_optimize refuses only switching off; an object that is off can still be switched on.
    if (dont_optimize && !visible) return;
    if (turn_off_object) {
        // With always_run_scripts the object itself stays on, and only this component and its
        // place in the active set change.
        if (!always_run_scripts) GetObject()->SetActive(visible);
        SetEnabled(visible);
    } else {
        SetEnabled(visible);
        // The object stays active in this mode, so its other components and animators are switched
        // one by one. The Refs skip those destroyed since Awake.
        if (!always_run_scripts) {
            for (auto& c : scripts_)
                if (engine::Component* p = c.get()) p->SetEnabled(visible);
            for (auto& a : animators_)
                if (engine::Component* p = a.get()) p->SetEnabled(visible);
        }
    }
    is_active_ = visible;
    if (is_hovered_) SetHover(false);  // no outline left showing on an object switched off
    // Done last, so the enabled state and is_active_ are already right when the index takes the
    // object in.
    if (visible)
        JoinActive();
    else
        LeaveActive();
}

void Selectable::SetHover(bool value) {
    is_hovered_ = value;
    if (engine::Object* o = outline.get()) o->SetActive(value);
}

void Selectable::Destroy(float delay) {
    if (!dont_destroy) engine::Object::Destroy(GetObject(), delay);
    // Raised at once, not after delay, and also when dont_destroy keeps the object alive.
    onDestroy();
}

engine::Vec3 Selectable::GetPosition() const { return GetTransform().Position(); }
bool Selectable::IsActive() const { return is_active_ && Enabled(); }
bool Selectable::CanBeClicked() const { return IsActive() && type != SelectableType::CantSelect; }
bool Selectable::CanBeInteracted() const {
    return IsActive() && type != SelectableType::CantSelect && type != SelectableType::CantInteract;
}
// An object with neither a use listener nor an action has nothing to do automatically, so it is
// passed over.
bool Selectable::CanAutoInteract() const { return CanBeInteracted() && (!onUse.Empty() || !actions.empty()); }

void Selectable::AddGroup(const GroupData* group) {
    if (group && !HasGroup(group)) active_groups_.push_back(group);
}
// Removes every copy, which matters because the designer's list may name a group twice and
// AddGroup only refuses duplicates at run time.
void Selectable::RemoveGroup(const GroupData* group) { std::erase(active_groups_, group); }
bool Selectable::HasGroup(const GroupData* group) const {
    return group && std::find(active_groups_.begin(), active_groups_.end(), group) != active_groups_.end();
}
bool Selectable::HasGroup(std::span<const GroupData* const> mgroups) const {
    // One shared group is enough; an empty list matches nothing.
    for (const GroupData* g : mgroups)
        if (HasGroup(g)) return true;
    return false;
}

float Selectable::GetUseRange(const PlayerCharacter* character) const {
    // The two reaches add up: a use_range of 2 and an interact_range of 1 let the character act
    // from 3 units away.
    return use_range + (character ? character->interact_range : 0.0f);
}

bool Selectable::IsInUseRange(const PlayerCharacter* character) const {
    if (!character) return false;
    engine::Vec3 p = character->GetPosition();
    return glm::distance(p, GetClosestInteractPoint(p)) <= GetUseRange(character);
}

engine::Vec3 Selectable::GetClosestInteractPoint(engine::Vec3 pos) const {
    if (type == SelectableType::InteractBound || type == SelectableType::InteractSurface)
        return GetClosestPoint(pos);
    // Other types are measured to their origin, so a large object of such a type is in reach only
    // near that point.
    return GetPosition();
}

engine::Vec3 Selectable::GetClosestInteractPoint(engine::Vec3 pos, engine::Vec3 click_pos) const {
    if (type == SelectableType::InteractBound) return GetClosestPoint(pos);
    // Here the clicked point itself is the target, while the overload without a click uses the
    // nearest point on the bounds.
    if (type == SelectableType::InteractSurface) return click_pos;
    return GetPosition();
}

engine::Vec3 Selectable::GetClosestPoint(engine::Vec3 pos) const {
    // Starts from the origin, so an object without live colliders still gives an answer. A
    // collider replaces it only when strictly closer.
    engine::Vec3 best = GetPosition();
    float best_d = glm::distance(pos, best);
    for (const auto& c : colliders_) {
        const engine::Collider* col = c.get();
        if (!col) continue;
        engine::Vec3 p = col->ClosestPointOnBounds(pos);
        float d = glm::distance(pos, p);
        if (d < best_d) {
            best = p;
            best_d = d;
        }
    }
    return best;
}

bool Selectable::IsNearCamera(float distance) const {
    return glm::distance(GetPosition(), CameraTarget()) < distance;
}

void Selectable::FindCompanions() const {
    const engine::Object* o = GetObject();
    // The lookup is repeated only when the object's component version has changed, which keeps the
    // getters below cheap in per-frame use. A missing companion is remembered as well.
    if (!o || companions_version_ == o->ComponentsVersion()) return;
    companions_version_ = o->ComponentsVersion();
    destructible_ = engine::Ref<engine::Component>(GetComponent<Destructible>());
    character_ = engine::Ref<engine::Component>(GetComponent<Character>());
}

Character* Selectable::GetCharacter() const {
    FindCompanions();
    // The static_cast holds because FindCompanions is the one place that fills this Ref, and it
    // stores a Character or null.
    return static_cast<Character*>(character_.get());
}

Destructible* Selectable::GetDestructible() const {
    FindCompanions();
    return static_cast<Destructible*>(destructible_.get());
}
std::string Selectable::GetUID() const { return UniqueID::IdOf(GetObject()); }

float Selectable::AutoInteractDistance(engine::Vec3 pos) const {
    float d = glm::distance(GetClosestInteractPoint(pos), pos);
    // The extra 2 makes surfaces yield to ordinary objects: a surface 1 unit away counts as 3 and
    // loses to an object at 2.5. It also shortens the range at which a surface is found.
    return type == SelectableType::InteractSurface ? d + 2.0f : d;
}

// Like AutoInteractDistance, but a surface is set back by only 1.
float Selectable::GroupDistance(engine::Vec3 pos) const {
    float d = glm::distance(GetClosestInteractPoint(pos), pos);
    return type == SelectableType::InteractSurface ? d + 1.0f : d;
}

void Selectable::ReachBounds(engine::Vec3& lo, engine::Vec3& hi) const {
    // The box starts as the origin alone and grows over each live collider, so it contains every
    // point GetClosestPoint can return from the bounds.
    lo = hi = GetPosition();
    for (const auto& c : colliders_)
        if (const engine::Collider* col = c.get()) {
            engine::Bounds b = col->GetBounds();
            lo = glm::min(lo, b.Min());
            hi = glm::max(hi, b.Max());
        }
}

// ---- queries ----

Selectable* Selectable::ScanNearest(engine::Vec3 pos, float range) {
    Selectable* best = nullptr;
    // Starting at range with a strict comparison leaves out objects exactly at range, and on a tie
    // the earlier place in the active set wins.
    float min_d = range;
    for (Selectable* s : SelectableR().active)
        if (Usable(s)) {
            float d = glm::distance(s->GetPosition(), pos);
            if (d < min_d) {
                min_d = d;
                best = s;
            }
        }
    return best;
}

Selectable* Selectable::ScanNearestHover(engine::Vec3 pos, float range) {
    Selectable* best = nullptr;
    float min_d = range;
    for (Selectable* s : SelectableR().active)
        if (Usable(s) && s->IsHovered()) {
            float d = glm::distance(s->GetPosition(), pos);
            if (d < min_d) {
                min_d = d;
                best = s;
            }
        }
    return best;
}

Selectable* Selectable::ScanNearestAutoInteract(engine::Vec3 pos, float range) {
    Selectable* best = nullptr;
    float min_d = range;
    for (Selectable* s : SelectableR().active)
        if (Usable(s) && s->CanAutoInteract()) {
            // The adjusted distance is what gets compared with range: a surface 4 units away
            // counts as 6 and is missed with a range of 5.
            float d = s->AutoInteractDistance(pos);
            if (d < min_d) {
                min_d = d;
                best = s;
            }
        }
    return best;
}

Selectable* Selectable::ScanNearestGroup(std::span<const GroupData* const> groups, engine::Vec3 pos,
                                         float range) {
    Selectable* best = nullptr;
    float min_d = range;
    for (Selectable* s : SelectableR().active)
        if (Usable(s) && s->HasGroup(groups)) {
            float d = s->GroupDistance(pos);
            if (d < min_d) {
                min_d = d;
                best = s;
            }
        }
    return best;
}

Selectable* Selectable::GetNearest(engine::Vec3 pos, float range) {
    return SelectableIndex::Get().Nearest(pos, range, [pos](const Selectable* s) {
        // A negative distance marks an object as no candidate; this stands for the Usable test
        // that ScanNearest makes in its loop.
        return Usable(s) ? glm::distance(s->GetPosition(), pos) : -1.0f;
    });
}

Selectable* Selectable::GetNearestHover(engine::Vec3 pos, float range) {
    return SelectableIndex::Get().Nearest(pos, range, [pos](const Selectable* s) {
        return Usable(s) && s->IsHovered() ? glm::distance(s->GetPosition(), pos) : -1.0f;
    });
}

Selectable* Selectable::GetNearestAutoInteract(engine::Vec3 pos, float range) {
    return SelectableIndex::Get().Nearest(pos, range, [pos](const Selectable* s) {
        return Usable(s) && s->CanAutoInteract() ? s->AutoInteractDistance(pos) : -1.0f;
    });
}

Selectable* Selectable::GetNearestGroup(const GroupData* group, engine::Vec3 pos, float range) {
    // The span only views this local array, which lives until the call below has returned.
    const GroupData* one[] = {group};
    return GetNearestGroup(std::span<const GroupData* const>(one), pos, range);
}

Selectable* Selectable::GetNearestGroup(std::span<const GroupData* const> groups, engine::Vec3 pos,
                                        float range) {
    return SelectableIndex::Get().Nearest(pos, range, [pos, groups](const Selectable* s) {
        return Usable(s) && s->HasGroup(groups) ? s->GroupDistance(pos) : -1.0f;
    });
}

Selectable* Selectable::GetNearestRaycast(float range) {
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (!mouse) return nullptr;
    engine::Vec3 cam = CameraPosition();
    Selectable* best = nullptr;
    float min_d = range;
    // Candidates come from the mouse's raycast list, but the nearest is judged from the camera to
    // each object's origin, not to the point that was hit.
    for (Selectable* s : mouse->GetRaycastList())
        if (Usable(s)) {
            float d = glm::distance(s->GetPosition(), cam);
            if (d < min_d) {
                min_d = d;
                best = s;
            }
        }
    return best;
}

Selectable* Selectable::GetByUID(const std::string& uid) {
    // Objects without an id have an empty uid, so an empty search would otherwise return one of
    // them.
    if (uid.empty()) return nullptr;
    // Walks the active set, so an object switched off by distance is not found.
    for (Selectable* s : SelectableR().active)
        if (s && s->GetUID() == uid) return s;
    return nullptr;
}

std::vector<Selectable*> Selectable::GetAllActive() {
    // A separate copy without the empty places, so switching objects on or off while going through
    // it does not disturb the caller's loop.
    std::vector<Selectable*> out;
    out.reserve(SelectableR().active_count);
    for (Selectable* s : SelectableR().active)
        if (s) out.push_back(s);
    return out;
}

engine::Registry<Selectable>::Walk Selectable::GetAll() { return SelectableR().all.All(); }

int Selectable::ActiveCount() { return SelectableR().active_count; }

engine::Vec3 Selectable::OptimPoint(const TheCamera& cam) {
    return cam.GetTargetPosOffsetFace(GameData::Get().optim_facing_offset);
}

void Selectable::RefreshActiveByDistance(engine::Vec3 camera_point) {
    const GameData& gd = GameData::Get();
    // Walks all selectables rather than the active set, since those switched off must be measured
    // too or they would never come back.
    for (Selectable* s : SelectableR().all.All()) {
        engine::Vec3 pos = s->GetPosition();
        // With a multiplier of 1.5 and an active_range of 20, the object is on while closer than
        // 30.
        bool near = glm::distance(pos, camera_point) < gd.optim_distance_multiplier * s->active_range;
        // A creature within reach of a tower or a bait stays awake wherever the camera is.
        if (!near && s->GetCharacter() && HuntWatch::IsWatched(pos)) near = true;
        // Called for every object on each pass; SetActive returns early when nothing changes, so
        // only those crossing the limit cost more.
        s->SetActive(near, gd.optim_turn_off_objects);
    }
}

}  // namespace Kestrow
