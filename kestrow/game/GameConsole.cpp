// The game's console ops: state of the loop, objects near a point, slots and scenes.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/console/Console.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/data/SpawnData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/game/SceneNav.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveSlots.h"
#include "kestrow/save/SaveTool.h"
#include "kestrow/ui/FeedbackToast.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/CreatureConsole.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/ItemProvider.h"
#include "kestrow/world/Plant.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/Spawnable.h"

namespace Kestrow {
namespace {
using Json = engine::Console::Json;
using engine::ConsoleError;

// Returns a full vector or throws: a missing key, a wrong length and an element that is not a
// number all end the op with the same message.
engine::Vec3 GameConsoleReadVec3(const Json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_array() || it->size() != 3)
        throw ConsoleError(std::string(key) + " must be [x, y, z]");
    engine::Vec3 v;
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) throw ConsoleError(std::string(key) + " must be [x, y, z]");
        v[i] = (*it)[i].get<float>();
    }
    return v;
}

// Without a slot: the running game's own slot for a save, the last saved one otherwise.
std::string GameConsoleReadSlot(const Json& args, bool running = false) {
    // Only the save op passes running as true. With a game loaded from slot a and b as the last
    // saved slot, save without a slot writes a, while load and new_game take b.
    if (!args.contains("slot"))
        return running && PlayerData::IsLoaded() ? PlayerData::FileLoaded() : PlayerData::GetLastSave();
    if (!args["slot"].is_string()) throw ConsoleError("slot must be a string");
    std::string slot = args["slot"].get<std::string>();
    // Tested before the name is used for a file; the save op, for one, joins it with the extension
    // to build a path.
    if (!PlayerData::IsValidSlot(slot)) throw ConsoleError("invalid slot name");
    return slot;
}

// What kind of world object a selectable is, and the record id it was made from.
void GameConsoleDescribe(const Selectable& s, std::string& type, std::string& id) {
    // The first component found decides, so an object with both an Item and a Plant is described
    // as an item. The id stays empty when that component has no record or when none of these
    // components is present.
    const engine::Object* o = s.GetObject();
    type = "selectable";
    id.clear();
    if (auto* item = o->GetComponent<Item>()) {
        type = "item";
        if (item->data) id = item->data->id;
    } else if (auto* c = o->GetComponent<Construction>()) {
        type = "construction";
        if (c->data) id = c->data->id;
    } else if (auto* p = o->GetComponent<Plant>()) {
        type = "plant";
        if (p->data) id = p->data->id;
    } else if (auto* ch = o->GetComponent<Character>()) {
        type = "character";
        if (ch->data) id = ch->data->id;
    } else if (auto* sp = o->GetComponent<Spawnable>()) {
        type = "spawnable";
        if (sp->data) id = sp->data->id;
    }
}

// Lists the enabled selectables around a point, nearest first. The group and id filters are
// optional and must both match when both are given; without a range the limit is 999.
Json GameConsoleFind(const Json& args) {
    engine::Vec3 near = GameConsoleReadVec3(args, "near");
    float range = 999;
    if (args.contains("range")) {
        if (!args["range"].is_number() || args["range"].get<float>() < 0)
            throw ConsoleError("range must be a number, 0 or more");
        range = args["range"].get<float>();
    }
    const GroupData* group = nullptr;
    if (args.contains("group")) {
        if (!args["group"].is_string()) throw ConsoleError("group must be a group id");
        // An unknown group is an error and not an empty list, so a mistyped id cannot be taken for
        // nothing being nearby.
        group = CatalogStore::FindGroup(args["group"].get<std::string>());
        if (!group) throw ConsoleError("no group with id '" + args["group"].get<std::string>() + "'");
    }
    std::string want_id = args.contains("id") && args["id"].is_string() ? args["id"].get<std::string>() : "";
    struct Found {
        float d;
        Selectable* s;
        std::string type, id;
    };
    std::vector<Found> found;
    for (Selectable* s : Selectable::GetAllActive()) {
        if (!s->IsActiveAndEnabled()) continue;
        // Height counts in the distance. From [0, 0, 0] an object at [3, 4, 0] is 5 away and still
        // passes a range of 5, because only greater distances are dropped.
        float d = glm::distance(s->GetPosition(), near);
        if (d > range || (group && !s->HasGroup(group))) continue;
        Found f{d, s, {}, {}};
        // Has to come before the id filter, which compares the record id found here. An object
        // without a record has an empty id and so never matches a wanted one.
        GameConsoleDescribe(*s, f.type, f.id);
        if (!want_id.empty() && f.id != want_id) continue;
        found.push_back(std::move(f));
    }
    // A stable sort leaves objects at equal distance in the order GetAllActive gave them.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.d < b.d; });
    Json objects = Json::array();
    for (const Found& f : found) {
        engine::Vec3 p = f.s->GetPosition();
        Json groups = Json::array();
        for (const GroupData* g : f.s->GetGroups())
            if (g) groups.push_back(g->group_id);
        Json obj = {{"uid", f.s->GetUID()},   {"id", f.id},       {"name", f.s->GetObject()->name},
                    {"pos", {p.x, p.y, p.z}}, {"groups", groups}, {"type", f.type}};
        DescribeCreature(*f.s->GetObject(), obj);
        // Depends on the component and not on the reported type: an object described as a
        // construction gets these fields too if it also carries a Plant.
        if (const auto* plant = f.s->GetObject()->GetComponent<Plant>()) {
            obj["growth_stage"] = plant->growth_stage;
            obj["growth_progress"] = plant->growth_progress;
            obj["has_fruit"] = plant->HasFruit();
            obj["watered"] = plant->HasWater();
        }
        // What a bush or a fishing spot shows it has ready, as a player sees it on the model.
        if (const auto* provider = f.s->GetObject()->GetComponent<ItemProvider>())
            obj["items_ready"] = provider->GetNbItem();
        objects.push_back(std::move(obj));
    }
    return Json{{"objects", objects}};
}

// There are three results: null for a file that is not there, the damage and its reason without
// any other figures, or the full summary. Callers test for null before they use it.
Json GameConsoleSaveFile(const SaveSlots::File& f) {
    if (!f.present) return nullptr;
    if (f.damaged) return Json{{"damaged", true}, {"error", f.error}};
    return Json{{"day", f.day},
                {"day_time", f.day_time},
                {"play_time", f.play_time},
                {"last_save", SaveDateText(f.last_save)},
                {"seed", f.seed},
                {"scene", f.scene},
                {"damaged", false}};
}

// Has no default, unlike GameConsoleReadSlot: an action that changes files must be told its slot
// by name.
std::string GameConsoleReadName(const Json& args, const char* key) {
    if (!args.contains(key) || !args[key].is_string())
        throw ConsoleError(std::string(key) + " must be a slot name");
    std::string name = args[key].get<std::string>();
    if (!PlayerData::IsValidSlot(name)) throw ConsoleError("invalid slot name '" + name + "'");
    return name;
}

// The slots of the data folder and what the save manager does with them.
Json GameConsoleSaves(const Json& args) {
    // Without an action the op only lists. After a successful action the lists below are built
    // afresh, so the reply already shows the result.
    if (args.contains("action")) {
        if (!args["action"].is_string()) throw ConsoleError("action must be a string");
        const std::string action = args["action"].get<std::string>();
        // Read before the action is recognised, so a request with a bad slot and an unknown action
        // is refused for its slot.
        const std::string slot = GameConsoleReadName(args, "slot");
        // The slot being played is written by the game itself: it is not moved under it.
        const bool playing = TheGame::Get() && PlayerData::IsLoaded() && PlayerData::FileLoaded() == slot;
        std::string error;
        bool ok = false;
        if (action == "copy") {
            ok = SaveSlots::Copy(slot, GameConsoleReadName(args, "to"), &error);
        } else if (action == "rename" || action == "delete") {
            if (playing) throw ConsoleError("slot '" + slot + "' is being played");
            if (action == "rename") {
                ok = SaveSlots::Rename(slot, GameConsoleReadName(args, "to"), &error);
            } else {
                ok = SaveSlots::Delete(slot, &error);
            }
            // A slot being played was refused above, so this is data still loaded while no game
            // runs. Its slot file is gone after a rename or delete, and keeping the data would
            // leave FileLoaded naming a slot that no longer exists.
            if (ok && PlayerData::IsLoaded() && PlayerData::FileLoaded() == slot) PlayerData::Unload();
        } else if (action == "undelete") {
            ok = SaveSlots::Undelete(slot, &error);
        } else if (action == "restore") {
            // Backups are numbered from 1 to kBackups, as in the list below, so a number read
            // there can be passed back here.
            int n = static_cast<int>(engine::Console::Integer(args, "backup", 1, SaveTool::kBackups));
            ok = SaveSlots::Restore(slot, n, &error);
            // The game playing it would write its own state back over the restored file.
            if (ok && playing && !TheGame::Load(slot, &error))
                throw ConsoleError("restored, but could not load slot '" + slot + "': " + error);
            // Data loaded without a running game still holds the state from before the restore.
            // There is no game to reload, so it is dropped.
            if (ok && !playing && PlayerData::IsLoaded() && PlayerData::FileLoaded() == slot)
                PlayerData::Unload();
        } else {
            throw ConsoleError("action must be copy, rename, delete, undelete or restore");
        }
        // A failed call ends the op with the message it left in error, and no lists are sent.
        if (!ok) throw ConsoleError(error);
    }
    Json slots = Json::array();
    for (const SaveSlots::Slot& s : SaveSlots::List()) {
        Json j = GameConsoleSaveFile(s.file);
        // A slot can be listed without its main file. It is then shown as damaged, with its
        // backups beside it, so that one of them can be picked for restore.
        if (j.is_null()) j = Json{{"damaged", true}, {"error", "no slot file"}};
        j["slot"] = s.slot;
        Json backups = Json::array();
        // The array starts at 0 and the shown numbers at 1. Missing backups are skipped without
        // renumbering: if 1 and 3 exist, the entries say 1 and 3.
        for (int n = 1; n <= SaveTool::kBackups; ++n) {
            Json b = GameConsoleSaveFile(s.backups[n - 1]);
            if (b.is_null()) continue;
            b["backup"] = n;
            backups.push_back(std::move(b));
        }
        j["backups"] = std::move(backups);
        slots.push_back(std::move(j));
    }
    Json trash = Json::array();
    for (const SaveSlots::Trashed& t : SaveSlots::Trash()) {
        Json j = GameConsoleSaveFile(t.file);
        // Not marked as damaged, unlike a listed slot without its file; the entry then carries
        // only slot and deleted.
        if (j.is_null()) j = Json::object();
        j["slot"] = t.slot;
        j["deleted"] = t.deleted;
        trash.push_back(std::move(j));
    }
    return Json{{"slots", slots}, {"trash", trash}};
}
}  // namespace

// The handlers capture nothing and look up the game and its data on each call, because either may
// be absent or replaced between two calls.
void GameSetup::RegisterConsole() {
    engine::Console::AddStateProvider("game", [](Json& s) {
        s["scene"] = SceneNav::GetCurrentScene();
        s["time_scale"] = engine::Time::TimeScale();
        TheGame* game = TheGame::Get();
        // Always present, and false when no game runs; the more detailed flags below appear only
        // with a game, so a reader must allow for their absence.
        s["paused"] = game && game->IsPaused();
        if (game) {
            s["paused_by_player"] = game->IsPausedByPlayer();
            s["paused_by_script"] = game->IsPausedByScript();
            s["game_over"] = game->IsGameOver();
        }
        // Tested apart from the game above, since saved data can be loaded while no TheGame
        // exists.
        if (const PlayerData* d = PlayerData::Get()) {
            s["day"] = d->day;
            s["day_time"] = d->day_time;
            s["play_time"] = d->play_time;
            s["slot"] = PlayerData::FileLoaded();
            s["dropped_items"] = d->dropped_items.Count();
            s["constructions"] = d->built_constructions.Count();
        }
        s["selectables"] = Selectable::GetAll().size();
        s["active_selectables"] = Selectable::ActiveCount();
        s["items"] = Item::GetAll().size();
        if (const TheAudio* audio = TheAudio::Get()) s["music_playing"] = audio->IsMusicPlaying("music");
    });
    engine::Console::Register("find", GameConsoleFind);
    engine::Console::Register("saves", GameConsoleSaves);
    engine::Console::Register("new_game", [](const Json& args) {
        std::string slot = GameConsoleReadSlot(args);
        std::string scene = SceneNav::GetCurrentScene();
        if (args.contains("scene") && args["scene"].is_string()) scene = args["scene"].get<std::string>();
        // Covers the current scene as well as a named one, and comes before NewGame so that a bad
        // name leaves the loaded game untouched.
        if (!SceneNav::DoSceneExist(scene)) throw ConsoleError("no scene named '" + scene + "'");
        // A generated world is built from this seed instead of a fresh one; 0 means "no seed".
        int seed = 0;
        if (args.contains("seed")) {
            // Negative seeds are accepted; 0 is the only int refused, because below it stands for
            // no seed given.
            seed = static_cast<int>(engine::Console::Integer(args, "seed", INT_MIN, INT_MAX, 0));
            if (seed == 0) throw ConsoleError("seed must not be 0: 0 means no world was generated");
        }
        if (!TheGame::NewGame(slot, scene)) throw ConsoleError("invalid slot name");
        // Has to follow NewGame, so that the seed goes into the new game's data and not into that
        // of the game before it. Without a seed argument world_seed is left as NewGame set it.
        if (PlayerData* d = PlayerData::Get(); d && seed != 0) d->world_seed = seed;
        return Json::object();
    });
    engine::Console::Register("save", [](const Json& args) {
        std::string slot = GameConsoleReadSlot(args, true);
        TheGame* game = TheGame::Get();
        // Loaded data is not enough here, since Save is called on the running game.
        if (!game) throw ConsoleError("no game running in this scene");
        std::string error;
        // Calls the game directly and not AutoSave::SaveNow, so this op does not itself update the
        // autosave count or its timer figures.
        if (!game->Save(slot, &error)) throw ConsoleError("could not save to slot '" + slot + "': " + error);
        FeedbackToast::Saved(false);
        return Json{{"file", SaveTool::GetPath(slot + PlayerData::kExtension)}};
    });
    engine::Console::Register("load", [](const Json& args) {
        std::string slot = GameConsoleReadSlot(args);
        // Tested first so that an empty slot gets its own message; an error from Load is then
        // about a save that was found.
        if (!PlayerData::HasSave(slot)) throw ConsoleError("no saved game in slot '" + slot + "'");
        std::string error;
        if (!TheGame::Load(slot, &error)) throw ConsoleError("could not load slot '" + slot + "': " + error);
        return Json::object();
    });
    engine::Console::Register("scene", [](const Json& args) {
        if (!args.contains("name") || !args["name"].is_string())
            throw ConsoleError("name must be a scene name");
        std::string name = args["name"].get<std::string>();
        // An unknown name stops here, before the scene change starts.
        if (!SceneNav::DoSceneExist(name)) throw ConsoleError("no scene named '" + name + "'");
        TheGame::GoToScene(name, 0);
        return Json::object();
    });
}

}  // namespace Kestrow
