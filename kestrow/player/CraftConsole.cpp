// The console's recipes and craft ops and the constructions count, through the same code as the
// craft panels.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/console/Console.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/WorldBounds.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/CraftRecipes.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAnim.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/InventoryItemData.h"
#include "kestrow/ui/FeedbackToast.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/actions/ActionProgress.h"

namespace Kestrow {
namespace {

using Json = engine::Console::Json;
using engine::ConsoleError;

// Game seconds the craft op waits for what it started before giving up.
constexpr int kCraftFrameLimit = 60 * 120;

// The first match wins, in the order tested, so a recipe with an item is an "item" whatever else
// it has.
const char* KindOf(const CraftData* d) {
    if (d->GetItem()) return "item";
    if (d->GetConstruction()) return "construction";
    if (d->GetPlant()) return "plant";
    if (d->GetCharacter()) return "character";
    return "other";
}

// Throws instead of returning null, so the ops use the result unchecked. CraftState makes its own
// check and simply adds nothing.
PlayerCharacterCraft* FirstCraft() {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    PlayerCharacterCraft* craft = p ? p->Crafting() : nullptr;
    if (!craft) throw ConsoleError("no player who can craft in this scene");
    return craft;
}

// Every argument is optional, but one of the wrong type is an error. An unknown group is an error
// too, because a null group would list every category instead of none.
Json Recipes(const Json& args) {
    PlayerCharacterCraft* craft = FirstCraft();
    const GroupData* group = nullptr;
    if (args.contains("group")) {
        if (!args["group"].is_string()) throw ConsoleError("group: expected a group id");
        group = CatalogStore::FindGroup(args["group"].get<std::string>());
        if (!group) throw ConsoleError("no group '" + args["group"].get<std::string>() + "'");
    }
    CraftRecipes::Filter filter;
    if (args.contains("search")) {
        if (!args["search"].is_string()) throw ConsoleError("search: expected a text");
        filter.search = args["search"].get<std::string>();
    }
    if (args.contains("can_make")) {
        if (!args["can_make"].is_boolean()) throw ConsoleError("can_make: expected true or false");
        filter.can_make = args["can_make"].get<bool>();
    }
    Json list = Json::array();
    for (const CraftData* d : CraftRecipes::InGroup(craft, group, filter)) {
        Json missing = Json::array();
        for (const CraftRecipes::Missing& m : CraftRecipes::MissingFor(craft, d))
            missing.push_back({{"item_id", m.id}, {"quantity", m.quantity}});
        // Filled only for recipes that make an item; for the others the reply holds an empty list.
        Json used = Json::array();
        if (const ItemData* item = d->GetItem())
            for (const CraftData* u : CraftRecipes::UsedIn(item)) used.push_back(u->id);
        list.push_back({{"id", d->id},
                        {"kind", KindOf(d)},
                        {"title", d->GetTitle()},
                        {"can_craft", craft->CanCraft(d)},
                        {"missing", missing},
                        {"used_in", used}});
    }
    return Json{{"recipes", list}};
}

// Steps frames until done holds or the limit passes; false when it never did.
template <class F>
bool StepUntil(F done) {
    engine::Engine& eng = engine::Engine::Get();
    // The limit is 60 * 120 = 7200 frames, two minutes at 60 frames a second. The condition is
    // tested before each frame, so one that already holds costs no frame, and once more after the
    // loop to count the last frame's work.
    for (int i = 0; i < kCraftFrameLimit && !eng.QuitRequested(); ++i) {
        if (done()) return true;
        eng.Frame();
    }
    return done();
}

// Never returns, despite its type: it logs the reason, raises the toast and throws. The general
// text is for a recipe that WhyNot has nothing against but that still did not start.
Json Refused(PlayerCharacterCraft* craft, const CraftData* d) {
    std::string why = craft->WhyNot(d);
    if (why.empty()) why = "'" + d->id + "' cannot be made now";
    engine::Log::Info("craft refused: " + why);
    FeedbackToast::CraftRefused(craft, d);
    throw ConsoleError(why);
}

// Checks the request, then takes one of two paths. Constructions and plants are placed in the
// world and answered with the uid of the new object; everything else is crafted over time and
// answered with the number made, read from the change in the player's crafted count. Both step the
// engine's frames themselves, so the reply comes only after the work has ended or failed.
Json Craft(const Json& args) {
    PlayerCharacterCraft* craft = FirstCraft();
    if (!args.contains("id") || !args["id"].is_string()) throw ConsoleError("id: expected a recipe id");
    std::string id = args["id"].get<std::string>();
    const CraftData* d = CraftData::Get(id);
    if (!d) {
        engine::Log::Info("craft refused: no recipe '" + id + "'");
        throw ConsoleError("no recipe '" + id + "'");
    }
    // Checked before anything starts, because the steps below read the component's current
    // buildable and crafting state and would take earlier work for their own.
    if (craft->IsCrafting() || craft->GetCurrentBuildable())
        throw ConsoleError("already crafting or placing");
    if (!craft->WhyNot(d).empty()) Refused(craft, d);
    // Defaults to 1 and must be from 1 to 100. Only the crafting path uses it; a placement builds
    // one.
    int quantity = static_cast<int>(engine::Console::Integer(args, "quantity", 1, 100, 1));

    if (d->GetConstruction() || d->GetPlant()) {
        PlayerCharacter* p = craft->GetCharacter();
        // Without a pos argument the spot is two units in front of the player.
        engine::Vec3 pos = p->GetPosition() + p->GetFacing() * 2.0f;
        if (args.contains("pos")) {
            const Json& a = args["pos"];
            if (!a.is_array() || a.size() != 3) throw ConsoleError("pos: expected [x, y, z]");
            for (const Json& v : a)
                if (!v.is_number() || !std::isfinite(v.get<double>()))
                    throw ConsoleError("pos: expected numbers");
            pos = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
            if (!WorldBounds::Contains(pos))
                throw ConsoleError("pos: outside the world (" + WorldBounds::Describe() + ")");
        }
        // fmod keeps the sign, so 450 degrees becomes 90 and -450 becomes -90.
        float rotation = 0;
        if (args.contains("rotation")) {
            if (!args["rotation"].is_number() || !std::isfinite(args["rotation"].get<double>()))
                throw ConsoleError("rotation: expected degrees");
            // Turned into one turn before it becomes a float, which 1e308 degrees would not fit.
            rotation = static_cast<float>(std::fmod(args["rotation"].get<double>(), 360.0));
        }
        craft->StartCraftingOrBuilding(d);
        Buildable* b = craft->GetCurrentBuildable();
        if (!b) throw ConsoleError("'" + id + "' could not enter placement");
        // Rotation and position are set before the check, so that it judges the building as it
        // would stand.
        b->SetBuildRotation(rotation);
        b->SetBuildPositionTemporary(pos);
        if (!b->CheckIfCanBuild()) {
            // Leaves placement mode, otherwise the next craft op would be refused as already
            // placing.
            craft->CancelBuilding();
            engine::Log::Info("craft refused: that spot is blocked, under water or off the floor");
            throw ConsoleError("that spot is blocked, under water or off the floor");
        }
        craft->TryBuildAt(pos);
        // Held by Ref, as the object may be destroyed while frames run.
        engine::Ref<engine::Object> placed = b->GetObject();
        // Waiting ends in three ways: the object is gone, it has stopped being placed, or the
        // player no longer holds a buildable. Only the second is a success, so the state is read
        // again below instead of relying on done.
        bool done = StepUntil([&] {
            Buildable* now = placed ? placed->GetComponent<Buildable>() : nullptr;
            return !placed || (now && !now->IsBuilding()) || !craft->GetCurrentBuildable();
        });
        Buildable* now = placed ? placed->GetComponent<Buildable>() : nullptr;
        if (!done || !now || now->IsBuilding()) {
            // After a timeout the placement may still be under way; it is cancelled so that it
            // does not outlive the failed op.
            if (craft->GetCurrentBuildable()) craft->CancelCrafting();
            throw ConsoleError("'" + id + "' was not built (the player could not reach the spot)");
        }
        return Json{{"uid", UniqueID::IdOf(placed.get())}};
    }

    // Taken before the start, since a recipe may finish inside that call. If the count goes from 3
    // to 5, made is 2.
    int before = craft->CountTotalCrafted(d);
    craft->StartCraftingOrBuilding(d, quantity);
    // Not crafting can mean refused or already finished; an unchanged count tells the two apart.
    if (!craft->IsCrafting() && craft->CountTotalCrafted(d) == before) Refused(craft, d);
    // The result is not needed: whether crafting ended, was cancelled or ran out of frames, the
    // count decides. A batch stopped part way still reports what it made.
    StepUntil([&] { return !craft->IsCrafting(); });
    int made = craft->CountTotalCrafted(d) - before;
    if (made <= 0) throw ConsoleError("'" + id + "' was not made (crafting was cancelled)");
    Json reply{{"made", made}};
    if (engine::Object* o = craft->GetLastResult()) {
        reply["uid"] = UniqueID::IdOf(o);
    } else if (const InventoryData* inv = craft->GetCharacter()->InventoryData()) {
        // Made into the inventory: the uid of the stack that holds it.
        for (const auto& [slot, e] : inv->items)
            if (e && e->item_id == id && !e->uid.empty()) reply["uid"] = e->uid;
    }
    return reply;
}

// Counts only those for which IsBuilt holds, so the number can be lower than the number of
// Construction objects.
void ConstructionsState(Json& s) {
    int built = 0;
    for (Construction* c : Construction::GetAll())
        if (c->IsBuilt()) built++;
    s["constructions"] = built;
}

// What the player's crafting shows: the time under way, its indicator and the pose it plays.
void CraftState(Json& s) {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    PlayerCharacterCraft* craft = p ? p->Crafting() : nullptr;
    if (!craft) return;
    Json out{{"crafting", craft->IsCrafting()}, {"progress", craft->GetCraftProgress()}};
    // The id and duration appear only while a recipe is current, and the indicator and pose fields
    // only when their objects exist, so a reader must expect missing keys.
    if (const CraftData* d = craft->GetCurrentCrafting()) {
        out["id"] = d->id;
        out["duration"] = d->craft_duration;
    }
    if (engine::Object* o = craft->GetProgressIndicator())
        if (ActionProgress* bar = o->GetComponent<ActionProgress>()) {
            out["indicator_duration"] = bar->duration;
            out["indicator_fill"] = bar->FillAmount();
        }
    // p is not null here: without a player craft would be null and the function would have
    // returned.
    if (PlayerCharacterAnim* anim = p->Animation())
        if (engine::Animator* a = anim->GetAnimator()) {
            out["pose"] = a->Controller().Locomotion();
            out["action"] = a->Controller().Action();
        }
    s["craft"] = out;
}

// The lambda runs when this constant is initialised, which is what registers everything; the value
// itself carries no meaning. The name "craft" appears twice, once as an op and once as a state
// provider.
const bool kCraftConsoleRegistered = [] {
    engine::Console::Register("recipes", Recipes);
    engine::Console::Register("craft", Craft);
    engine::Console::AddStateProvider("constructions", ConstructionsState);
    engine::Console::AddStateProvider("craft", CraftState);
    return true;
}();

}  // namespace
}  // namespace Kestrow
