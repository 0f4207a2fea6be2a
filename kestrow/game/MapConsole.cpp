// Console ops of the map: open it, read what is explored, place and aim markers.
#include <cmath>

#include "engine/console/Console.h"
#include "kestrow/game/Hints.h"
#include "kestrow/game/IslandMap.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/MapPanel.h"
#include "kestrow/ui/Minimap.h"

namespace Kestrow {
namespace {
using Json = engine::Console::Json;
using engine::ConsoleError;

// Builds the marker list shared by the "map" and "marker" ops. "target" is worked out by comparing
// ids, so it is true for at most the marker being headed for, and "automatic" is true for the bed
// and death kinds, which the map itself keeps in place.
Json MapConsoleMarkers() {
    const IslandMap& map = IslandMap::Get();
    Json list = Json::array();
    for (const IslandMap::Marker& m : map.Markers())
        list.push_back({{"id", m.id},
                        {"name", m.name},
                        {"pos", {m.pos.x, m.pos.y, m.pos.z}},
                        {"color", {m.color.r, m.color.g, m.color.b, m.color.a}},
                        {"target", m.id == map.TargetId()},
                        {"automatic", m.kind != IslandMap::MarkerKind::Player}});
    return list;
}

// Throws on bad input instead of falling back, so a caller that gets a value back has three
// numbers. Whole numbers pass too, since is_number takes integers and floats alike.
engine::Vec3 MapConsolePos(const Json& args) {
    auto it = args.find("pos");
    if (it == args.end() || !it->is_array() || it->size() != 3) throw ConsoleError("pos must be [x, y, z]");
    engine::Vec3 v;
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number() || !std::isfinite((*it)[i].get<double>()))
            throw ConsoleError("pos must be [x, y, z] of finite numbers");
        v[i] = (*it)[i].get<float>();
    }
    return v;
}

// Gives the fallback only when "color" is missing; a colour that is present but malformed throws.
// The length check must stay ahead of the loop, because it keeps i inside the four slots of c.
engine::Color MapConsoleColor(const Json& args, engine::Color fallback) {
    auto it = args.find("color");
    if (it == args.end()) return fallback;
    if (!it->is_array() || (it->size() != 3 && it->size() != 4))
        throw ConsoleError("color must be [r, g, b] or [r, g, b, a], each 0..1");
    // Alpha starts at 1, so [0.2, 0.4, 0.6] becomes an opaque colour.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) throw ConsoleError("color must be numbers 0..1");
        double v = (*it)[i].get<double>();
        // Written as a negated range test so that a NaN, which fails both comparisons, is refused
        // as well.
        if (!(v >= 0 && v <= 1)) throw ConsoleError("color must be numbers 0..1");
        c[i] = static_cast<float>(v);
    }
    return engine::Color(c[0], c[1], c[2], c[3]);
}

std::string MapConsoleName(const Json& args) {
    auto it = args.find("name");
    if (it == args.end() || !it->is_string() || it->get<std::string>().empty())
        throw ConsoleError("name must be a non-empty string");
    return it->get<std::string>();
}

// Both bounds fit in an int, so the cast loses nothing. 0 lies below them; SetTarget takes it as
// "no target", and the "target" action supplies it without coming through here.
int MapConsoleId(const Json& args) {
    return static_cast<int>(engine::Console::Integer(args, "id", 1, 1 << 30));
}

// The lambda runs while the program's static objects are being set up, which is what registers the
// ops. The handlers inside capture nothing and ask for IslandMap::Get() on each call, so the map
// isn't touched at registration.
const bool kMapConsoleRegistered = [] {
    engine::Console::Register("map", [](const Json& args) {
        auto it = args.find("open");
        if (it != args.end()) {
            if (!it->is_boolean()) throw ConsoleError("open must be true or false");
            // The panel is switched before the reply is put together, so "open" in the answer
            // tells the new state.
            if (!MapPanel::SetOpen(it->get<bool>())) throw ConsoleError("no map in this scene");
        }
        IslandMap& map = IslandMap::Get();
        return Json{{"explored", map.ExploredFraction()},
                    {"open", MapPanel::IsOpen()},
                    {"markers", MapConsoleMarkers()}};
    });

    engine::Console::Register("marker", [](const Json& args) {
        IslandMap& map = IslandMap::Get();
        auto a = args.find("action");
        if (a == args.end() || !a->is_string())
            throw ConsoleError("action must be one of add, rename, remove, target, list");
        const std::string action = a->get<std::string>();
        if (action == "list") return Json{{"markers", MapConsoleMarkers()}};
        if (action == "add") {
            // All three arguments are parsed before AddMarker runs, so a bad one throws with
            // nothing added. C++ leaves their order of evaluation open: when several are bad,
            // which message comes out isn't fixed.
            int id = map.AddMarker(MapConsoleName(args), MapConsolePos(args),
                                   MapConsoleColor(args, engine::Color(1, 0.85f, 0.2f, 1)));
            // The 64 in the message is plain text and has to be changed by hand along with
            // IslandMap::kMaxMarkers.
            if (id < 0)
                throw ConsoleError(
                    "no more markers can be placed (at most 64, names without control characters)");
            return Json{{"id", id}};
        }
        if (action == "rename") {
            int id = MapConsoleId(args);
            if (!map.RenameMarker(id, MapConsoleName(args)))
                throw ConsoleError("no such marker, or a bad name");
            // The empty fallback is never used here, as "color" is known to be present.
            if (args.contains("color")) map.RecolourMarker(id, MapConsoleColor(args, {}));
            return Json::object();
        }
        if (action == "remove") {
            if (!map.RemoveMarker(MapConsoleId(args))) throw ConsoleError("no such marker");
            return Json::object();
        }
        if (action == "target") {
            // A missing or null id clears the target. The contains test has to come first, because
            // [] on a const JSON object must not be given an absent key.
            int id = args.contains("id") && !args["id"].is_null() ? MapConsoleId(args) : 0;
            if (!map.SetTarget(id)) throw ConsoleError("no such marker");
            return Json::object();
        }
        throw ConsoleError("action must be one of add, rename, remove, target, list");
    });

    engine::Console::Register("hints", [](const Json&) {
        const Hints& h = Hints::Get();
        Json current = h.Current().empty() ? Json(nullptr) : Json(h.Current());
        return Json{{"shown", Json(std::vector<std::string>(h.Shown().begin(), h.Shown().end()))},
                    {"current", current}};
    });

    // What the HUD's arrow shows: the way to the target from the player, and how far.
    engine::Console::AddStateProvider("target", [](Json& s) {
        // With no player or no target the provider adds nothing, so readers must expect the
        // "target" key to be absent. dir starts without a value and is read only after TargetFrom
        // has returned true.
        PlayerCharacter* p = PlayerCharacter::GetFirst();
        engine::Vec2 dir;
        float distance = 0;
        if (!p || !IslandMap::Get().TargetFrom(p->GetPosition(), dir, distance)) return;
        engine::Vec2 arrow = Minimap::ArrowDirection(dir);
        s["target"] = {{"dir", {dir.x, dir.y}},
                       {"arrow", {arrow.x, arrow.y}},
                       {"distance", distance},
                       {"id", IslandMap::Get().TargetId()}};
    });
    return true;
}();

}  // namespace
}  // namespace Kestrow
