// Plays a new game on a generated island as a player would, through the automation console:
// it only looks (state, find, actions, recipes) and acts (joystick, tap_world, act, craft).
// Prints one line per decision; exits 0 when the player is alive on day 3 with every bar above 0.
//
//   kestrow_bot [--seed N] [--days D] [--save-every-day] [--fixed-dt S]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// fixed_dt stays text because it is handed on to the game's command line as it was typed.
struct Options {
    int seed = 7;
    int days = 3;
    bool save_every_day = false;
    std::string fixed_dt = "0.25";
};

// Where each thing a first day needs lies around, by biome.
const std::map<std::string, std::vector<std::string>> kWhere = {{"branch", {"meadow", "forest"}},
                                                                {"stone", {"meadow", "rocky_hills"}},
                                                                {"flint", {"meadow", "rocky_hills"}},
                                                                {"fibre", {"meadow"}},
                                                                {"wood", {"forest"}},
                                                                {"coconut", {"beach"}},
                                                                {"mushroom", {"forest"}},
                                                                {"berries", {"meadow", "forest"}}};

// The order is the order of eating: EatSomething tries a coconut first and a mushroom last.
// FoodCount adds up the same list, so a food left out here is neither eaten nor counted as stock.
const std::vector<std::string> kFood = {"coconut",     "berries", "carrot",     "cooked_meat",
                                        "cooked_fish", "bread",   "cooked_egg", "mushroom"};

// Distance over the ground, without the height at index 1: 3 along x and 4 along z give 5, however
// high the target lies.
double Dist2D(const Json& a, const Json& b) {
    double dx = a[0].get<double>() - b[0].get<double>(), dz = a[2].get<double>() - b[2].get<double>();
    return std::sqrt(dx * dx + dz * dz);
}

// Run starts the game and Play loops: it reads the state and lets Decide carry out one task. The
// tasks are built from walking, tapping and acting, and break off with false when a bar gets low,
// so that the next decision can deal with it. The game is held by reference and must outlive the
// bot.
class Bot {
public:
    Bot(GameProcess& game, const Options& o) : game_(game), opt_(o) {}

    int Run() {
        Json r = game_.Op({{"op", "new_game"}, {"slot", "bot"}, {"seed", opt_.seed}});
        if (r["ok"] != true) return Fail("new_game refused: " + r.dump());
        Step(5);
        Now();
        Say("new game on seed " + std::to_string(opt_.seed));
        try {
            // Now throws Died from however deep in a task the death is noticed; here it becomes a
            // failed run with exit code 1.
            return Play();
        } catch (const Died& e) {
            return Fail(e.what());
        }
    }

    int Play() {
        int last_day = Now()["day"];
        // A bound on decisions, not on time: 3 days allow 24000 of them. It ends a run in which
        // the bot lives on but never finishes its tools and fire.
        for (int tick = 0; tick < 8000 * opt_.days; ++tick) {
            Json s = Now();
            int day = s["day"];
            if (day != last_day) {
                Say("a new day begins: " + Bars(s) + "; game resident memory " +
                    std::to_string(ResidentKb() / 1024) + " MB");
                // Runs once per new day, before last_day moves on. The reason for a failure has
                // already been printed, so just the exit code is returned.
                if (opt_.save_every_day && !SaveAndLoad(day)) return 1;
                last_day = day;
            }
            // Living long enough is not all: both tools must have been made and a campfire built.
            // If just those are lacking, he plays on past the last day until they are done.
            if (day >= opt_.days && Alive(s) && tools_done_ && !fire_uid_.empty()) {
                Say("alive on day " + std::to_string(day) + " with " + Bars(s));
                return 0;
            }
            // Nothing on the island gives energy back, so a long soak asks only that he lives.
            if (opt_.save_every_day && day >= opt_.days) {
                Say("alive on day " + std::to_string(day) + " with " + Bars(s));
                // The soak also asks that the slots written on the way can still be loaded.
                return EverySaveLoads() ? 0 : 1;
            }
            if (day >= opt_.days && !Alive(s))
                return Fail("day " + std::to_string(day) + " came with a bar at 0: " + Bars(s));
            Decide(s);
        }
        return Fail("ran out of decisions");
    }

private:
    GameProcess& game_;
    Options opt_;
    // Set once an axe and a pickaxe were both seen in his possession, and not taken back if one is
    // lost later.
    bool tools_done_ = false;
    // Empty until a campfire stands; fire_pos_ has a value only once this is filled.
    std::string fire_uid_;
    Json fire_pos_;
    // Zones already headed for, known by the text of their centre. Explore empties the set when it
    // runs out of zones.
    std::set<std::string> visited_;
    // Counts how often Explore ran out of zones; Forage uses it to move on to another kind of
    // place.
    int explore_turn_ = 0;

    // The state from the latest call of Now. Say takes its clock from here and Hours its time, so
    // both are as old as that call.
    Json last_;
    // What could not be reached or was empty, with the game hour of the try: bushes grow again.
    std::map<std::string, double> unreachable_;
    // Hours on one running scale, so that spans can cross midnight: day 2 at 6.5 gives 54.5.
    double Hours() const { return last_["day"].get<int>() * 24.0 + last_["day_time"].get<double>(); }
    bool Blocked(const std::string& uid) {
        auto it = unreachable_.find(uid);
        // An entry holds for 4 game hours: something blocked at 54.5 may be tried again from 58.5
        // on.
        return it != unreachable_.end() && Hours() - it->second < 4;
    }
    void Block(const std::string& uid) { unreachable_[uid] = Hours(); }
    // On while he sees to thirst or hunger. It silences Urgent, which would otherwise break off
    // the very walk to water or food that the low bar calls for.
    bool seeking_need_ = false;
    // The last place where drinking was accepted, to go back to when no other is near. Null when
    // there is none.
    Json known_spot_;
    // On during Drink: it makes WalkTo turn back as soon as he swims.
    bool to_shore_ = false;
    // Slots that were saved and loaded once already, for EverySaveLoads.
    std::vector<std::string> saved_;

    // --- looking ---------------------------------------------------------------------------
    struct Died : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    Json Now() {
        // Stored before the check for death, so the message and the clock of the last line show
        // the final state.
        last_ = game_.Op({{"op", "state"}});
        if (last_["player"]["dead"] == true) throw Died("the player died: " + Bars(last_));
        return last_;
    }
    // A bar low enough that whatever the player does now must wait.
    bool Urgent(const Json& s) {
        // These limits lie below the 50 and 60 at which Decide acts, so a task is broken off only
        // when a bar fell a good way during it.
        return !seeking_need_ && (Attr(s, "Thirst") < 30 || Attr(s, "Hunger") < 30);
    }
    void Step(int frames) { game_.Op({{"op", "step"}, {"frames", frames}}); }
    // A missing attribute reads as 0, which for Thirst or Hunger means as low as it gets.
    double Attr(const Json& s, const char* name) { return s["player"]["attributes"].value(name, 0.0); }
    bool Alive(const Json& s) {
        // Heat may stand at 0 without counting against him; any other bar at 0 does.
        for (auto& [k, v] : s["player"]["attributes"].items())
            if (k != "Heat" && v.get<double>() <= 0) return false;
        return s["player"]["dead"] != true;
    }
    std::string Bars(const Json& s) {
        std::string out;
        for (auto& [k, v] : s["player"]["attributes"].items()) {
            char b[48];
            // Rounded to whole numbers, so a bar at 0.4 prints as 0 although Alive still accepts
            // it.
            std::snprintf(b, sizeof b, "%s%s %.0f", out.empty() ? "" : ", ", k.c_str(), v.get<double>());
            out += b;
        }
        return out;
    }
    Json Items(const Json& s) {
        for (auto& inv : s["inventories"])
            if (inv["uid"] == "player_0") return inv["items"];
        return Json::array();
    }
    // Adds what he wears or holds to what is in the bag, so an equipped axe counts as owned and is
    // not crafted a second time.
    int Count(const Json& s, const std::string& id) {
        int n = 0;
        for (auto& it : Items(s))
            if (it["item_id"] == id) n += it["quantity"].get<int>();
        for (auto& inv : s["inventories"])
            if (inv["uid"] == "player_equip_0")
                for (auto& it : inv["items"])
                    if (it["item_id"] == id) n += it["quantity"].get<int>();
        return n;
    }
    int FreeSlots(const Json& s) {
        for (auto& inv : s["inventories"])
            if (inv["uid"] == "player_0")
                return inv["size"].get<int>() - static_cast<int>(inv["items"].size());
        return 0;
    }
    Json Find(const Json& near, double range, const std::string& id = "", const std::string& group = "") {
        Json q = {{"op", "find"}, {"near", near}, {"range", range}};
        // An empty id or group is left out of the request instead of being sent as an empty
        // filter.
        if (!id.empty()) q["id"] = id;
        if (!group.empty()) q["group"] = group;
        return game_.Op(q)["objects"];
    }
    void Say(const std::string& what) {
        const Json& s = last_;
        double t = s["day_time"];
        // The part after the point becomes minutes: 14.5 prints as 14:30. The flush below brings
        // each line out at once, also when the output goes to a pipe.
        std::printf("[day %d %02d:%02d] %s\n", s["day"].get<int>(), static_cast<int>(t),
                    static_cast<int>((t - std::floor(t)) * 60), what.c_str());
        std::fflush(stdout);
    }
    int Fail(const std::string& why) {
        Say("FAILED: " + why);
        // The return value serves as the exit code, so callers can report and leave in one
        // statement.
        return 1;
    }

    // The game's resident set, for the soak's memory check.
    long ResidentKb() {
        // Read from Linux's /proc. Where the file cannot be opened the result is -1, which the
        // day's line prints as 0 MB after the division by 1024.
        std::FILE* f = std::fopen(("/proc/" + std::to_string(game_.Pid()) + "/status").c_str(), "r");
        if (!f) return -1;
        char line[256];
        long kb = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
        std::fclose(f);
        return kb;
    }

    // --- acting ----------------------------------------------------------------------------
    // Lets the player finish what he was told to do.
    Json Settle(int max_frames = 400) {
        // A few frames pass before the first look, so that an order just given can show as
        // auto_move or busy. Otherwise he could seem finished before he began.
        Step(4);
        Json s;
        for (int f = 0; f < max_frames; f += 8) {
            s = Now();
            if (s["player"]["auto_move"] != true && s["player"]["busy"] != true) return s;
            Step(8);
        }
        // Reached when the frames ran out: he may still be busy, and callers judge by the state
        // itself.
        return s;
    }

    // Steers with the stick until the player is within near of the point.
    bool WalkTo(const Json& to, double near, int max_legs = 300) {
        Json last;
        // Two measures of failure: stuck counts legs that hardly moved him, since_best counts legs
        // that brought him no nearer. The second also catches him moving back and forth along an
        // obstacle.
        int stuck = 0, since_best = 0;
        double best = 1e9;
        for (int leg = 0; leg < max_legs; ++leg) {
            Json s = Now();
            Json p = s["player"]["position"];
            double d = Dist2D(p, to);
            // Comes before the divisions by d below: with a positive near, d cannot be 0 there.
            if (d < near) return true;
            if (Urgent(s)) return false;
            if (to_shore_ && s["player"]["swimming"] == true && !last.is_null()) {
                // One can only drink standing on the shore: step back out.
                double bx = last[0].get<double>() - p[0].get<double>(),
                       bz = last[2].get<double>() - p[2].get<double>();
                // The way back is the direction of the previous position. The floor of 0.01 keeps
                // the division defined if he has not moved since. The result is true although near
                // was not reached, since the water's edge is what was wanted.
                double bl = std::max(0.01, std::sqrt(bx * bx + bz * bz));
                game_.Op({{"op", "joystick"}, {"dir", {bx / bl, bz / bl}}, {"frames", 4}});
                return true;
            }
            // Progress must be at least half a unit to count. The 13th leg in a row without it
            // gives up.
            if (d < best - 0.5)
                best = d, since_best = 0;
            else if (++since_best > 12)
                return false;  // no way through from here
            double dx = (to[0].get<double>() - p[0].get<double>()) / d;
            double dz = (to[2].get<double>() - p[2].get<double>()) / d;
            if (!last.is_null() && Dist2D(p, last) < 0.3)
                ++stuck;
            else
                stuck = 0;
            if (stuck >= 2) {
                // Something is in the way: step aside and try again.
                game_.Op({{"op", "joystick"}, {"dir", {-dz, dx}}, {"frames", 8}});
                stuck = 0;
            }
            last = p;
            // Shorter legs within 8 units, so that he does not run past a small target between two
            // looks.
            int frames = d > 8 ? 8 : 3;
            game_.Op({{"op", "joystick"}, {"dir", {dx, dz}}, {"frames", frames}});
        }
        return false;
    }

    // Walks up to a lying item and taps it, which picks it up.
    bool TakeItem(const Json& item) { return TapFor(item, item["id"]); }

    // Taps something in the world and waits for the player to walk up and collect it.
    bool TapFor(const Json& item, const std::string& id) {
        Json before = Now();
        // The count before the tap is the yardstick: success means that he holds more than this,
        // not that the tap was accepted.
        int had = Count(before, id);
        Json at = item["pos"];
        at[1] = at[1].get<double>() + 0.15;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Not through the HUD: a tap on a bar's + would offer a video and pause the game.
            Json tap = game_.Op({{"op", "tap_world"}, {"pos", at}, {"clear_of_ui", true}});
            if (tap["ok"] != true) {
                // A refused tap uses up one of the three attempts; coming closer may bring the
                // item to where it can be tapped.
                WalkTo(at, 3);
                continue;
            }
            Json s = Settle(600);
            if (Count(s, id) > had) return true;
            // Leaves without blocking the item: it was the need that stopped him, so it can be
            // tried again later.
            if (Urgent(s)) return false;
            WalkTo(at, 1.5);
        }
        // Three attempts failed, so searches pass it by for the next 4 game hours.
        Block(item["uid"].get<std::string>());
        return false;
    }

    // Runs an action on an object, walking close first when it is out of reach.
    bool ActOn(const Json& obj, const std::string& action, int max_frames = 600) {
        // Tried from where he stands first, so he walks only after a refusal. Whether he arrived
        // is not asked: the second answer decides.
        Json r = game_.Op({{"op", "act"}, {"uid", obj["uid"]}, {"action", action}});
        if (r["ok"] != true) {
            WalkTo(obj["pos"], 1.5);
            r = game_.Op({{"op", "act"}, {"uid", obj["uid"]}, {"action", action}});
            if (r["ok"] != true) {
                Say("could not " + action + ": " + r.value("error", std::string("?")));
                return false;
            }
        }
        // True means that the action was accepted; the wait may end before it has finished.
        Settle(max_frames);
        return true;
    }

    // Uses the first stack of that item in the bag. False covers both having none there and being
    // refused.
    bool ActOnItem(const std::string& id, const std::string& action) {
        Json s = Now();
        for (auto& it : Items(s))
            if (it["item_id"] == id) {
                Json r = game_.Op(
                    {{"op", "act"}, {"inventory", "player_0"}, {"slot", it["slot"]}, {"action", action}});
                if (r["ok"] != true) return false;
                Settle();
                return true;
            }
        return false;
    }

    // Heads for the nearest unvisited zone of one of those biomes (a player reads the map).
    bool Explore(const std::vector<std::string>& biomes, const std::string& why) {
        Json s = Now();
        Json p = s["player"]["position"];
        Json best;
        double best_d = 1e9;
        for (auto& z : s["world"]["zones"]) {
            bool wanted = false;
            // One matching biome is enough, whatever its place in the list.
            for (auto& b : biomes) wanted |= z["biome"] == b;
            std::string key = z["center"].dump();
            if (!wanted || visited_.count(key)) continue;
            double d = Dist2D(p, z["center"]);
            if (d < best_d) best_d = d, best = z;
        }
        if (best.is_null()) {
            // No wanted zone is left, so zones of all biomes are opened again and nothing is
            // walked this time. A caller that asks again starts over with the nearest.
            visited_.clear();
            ++explore_turn_;
            return false;
        }
        Say("looking for " + why + " in the " + best["biome"].get<std::string>() + " " +
            std::to_string(static_cast<int>(best_d)) + " m away");
        WalkTo(best["center"], 6, 120);
        // Marked whether or not he got there. A zone he cannot reach would otherwise stay the
        // nearest and be chosen again and again.
        visited_.insert(best["center"].dump());
        return true;
    }

    // Picks up one of that item, searching the island for it when none lies near.
    bool Gather(const std::string& id) {
        // A round tries what lies within 45 and then moves on to another zone. When the zones have
        // run out, the next round begins with them opened again.
        for (int tries = 0; tries < 8; ++tries) {
            Json s = Now();
            if (Urgent(s)) return false;
            Json found = Find(s["player"]["position"], 45, id);
            for (auto& o : found)
                if (o["type"] == "item" && !Blocked(o["uid"].get<std::string>())) {
                    Say("picking up " + id);
                    if (TakeItem(o)) return true;
                }
            // An item without an entry in kWhere is looked for in the meadow.
            if (!Explore(kWhere.count(id) ? kWhere.at(id) : std::vector<std::string>{"meadow"}, id)) continue;
        }
        return false;
    }

    bool Craft(const std::string& id, const Json& pos = Json()) {
        Json q = {{"op", "craft"}, {"id", id}};
        // A position is sent only for things that are placed in the world; tools go without one.
        if (!pos.is_null()) q["pos"] = pos;
        Json r = game_.Op(q);
        if (r["ok"] != true) {
            Say("could not craft " + id + ": " + r.value("error", std::string("?")));
            return false;
        }
        Settle();
        Say("crafted " + id);
        return true;
    }

    // Gathers what the recipe still misses, then crafts it.
    bool GatherFor(const std::string& id, const std::string& group) {
        for (int round = 0; round < 6; ++round) {
            // Asked anew each round, since the missing amounts shrink with what was gathered.
            Json recipes = game_.Op({{"op", "recipes"}, {"group", group}})["recipes"];
            Json rec;
            for (auto& r : recipes)
                if (r["id"] == id) rec = r;
            if (rec.is_null()) return false;
            // True means that the materials are there. The crafting is left to the caller, because
            // a campfire needs a place as well.
            if (rec["can_craft"] == true) return true;
            if (Urgent(Now())) return false;
            for (auto& m : rec["missing"]) {
                Say(id + " needs " + std::to_string(m["quantity"].get<int>()) + " more " +
                    m["item_id"].get<std::string>());
                // A failed search is not reported here: the next round's list shows what is still
                // lacking.
                for (int q = 0; q < m["quantity"].get<int>(); ++q) Gather(m["item_id"]);
            }
        }
        return false;
    }

    // --- needs -----------------------------------------------------------------------------
    // Somewhere the player can be told to drink: a spot by the water that offers the drink.
    Json DrinkSpot(const Json& near) {
        for (auto& o : Find(near, 60, "", "water")) {
            std::string uid = o["uid"];
            if (uid.empty() || Blocked(uid)) continue;
            // Being water is not enough: the object must offer DrinkPond among its actions, or it
            // is passed over.
            Json acts = game_.Op({{"op", "actions"}, {"uid", uid}})["actions"];
            for (auto& a : acts)
                if (a["id"] == "DrinkPond") return o;
        }
        return Json();
    }

    bool Drink() {
        to_shore_ = true;
        // The result is kept in a variable so that to_shore_ is switched off again whichever way
        // DrinkUp returns.
        bool ok = DrinkUp();
        to_shore_ = false;
        return ok;
    }

    bool DrinkUp() {
        Json s = Now();
        // Decide sends him below 50 and he drinks up to 90, so he does not have to come back after
        // a few steps. The 14 tries cover drinking, walking and searching together.
        for (int tries = 0; tries < 14 && Attr(s, "Thirst") < 90; ++tries) {
            Json spot = DrinkSpot(s["player"]["position"]);
            // The remembered place is used just when none is near. He walks there and looks again
            // instead of trusting the old entry.
            if (spot.is_null() && !known_spot_.is_null()) {
                Say("walking back to the drinking spot");
                WalkTo(known_spot_["pos"], 4, 150);
                spot = DrinkSpot(Now()["player"]["position"]);
            }
            if (spot.is_null()) {
                if (!Explore({"lake"}, "water")) {
                    // No lake offers a place to drink: coconuts quench thirst too.
                    Say("no place to drink found: looking for coconuts");
                    // A pass either eats a coconut he holds or picks one up. Starting with none,
                    // the three passes pick one up, eat it and pick up another.
                    for (int i = 0; i < 3; ++i)
                        if (Count(Now(), "coconut") > 0)
                            ActOnItem("coconut", "Eat");
                        else if (!Gather("coconut"))
                            break;
                    return Attr(Now(), "Thirst") > 30;
                }
                s = Now();
                continue;
            }
            if (!ActOn(spot, "DrinkPond")) {
                // A refused spot is blocked and also forgotten if it was the remembered one, or he
                // would be led back to it.
                Block(spot["uid"].get<std::string>());
                if (known_spot_ == spot) known_spot_ = Json();
            } else {
                known_spot_ = spot;
            }
            s = Now();
        }
        // Also reached when the tries ran out, so the thirst printed here may be below 90.
        Say("drank: thirst " + std::to_string(static_cast<int>(Attr(s, "Thirst"))));
        return true;
    }

    bool EatSomething() {
        Json s = Now();
        for (const std::string& food : kFood)
            if (Count(s, food) > 0 && ActOnItem(food, "Eat")) {
                Say("ate " + food + ": hunger " + std::to_string(static_cast<int>(Attr(Now(), "Hunger"))));
                return true;
            }
        return false;
    }

    int FoodCount(const Json& s) {
        int n = 0;
        for (const std::string& f : kFood) n += Count(s, f);
        return n;
    }

    // Picks berries from a bush or food off the ground.
    bool Forage() {
        Json s = Now();
        Json near = Find(s["player"]["position"], 45);
        for (auto& o : near) {
            std::string name = o["name"];
            if (Blocked(o["uid"].get<std::string>())) continue;
            if (o["type"] == "item" &&
                (o["id"] == "coconut" || o["id"] == "berries" || o["id"] == "mushroom")) {
                Say("picking up " + o["id"].get<std::string>() + " to eat");
                if (TakeItem(o)) return true;
            }
            // Bushes and mushroom patches give what grows on them to a tap; a bare bush is passed by.
            for (const auto& [place, food] : {std::pair<std::string, std::string>{"berry_bush", "berries"},
                                              {"mushroom_spot", "mushroom"}})
                if (name.find(place) != std::string::npos && o.value("items_ready", 1) > 0) {
                    Say("picking " + food + " from a " + name);
                    if (TapFor(o, food)) return true;
                }
        }
        static const std::vector<std::string> kFoodPlaces = {"beach", "forest", "meadow"};
        // The counter picks the place: 4 % 3 = 1 means forest. It moves on when Explore finds no
        // unvisited zone of that kind, so the next call tries another.
        return Explore({kFoodPlaces[explore_turn_ % 3]}, "food");
    }

    // --- the camp --------------------------------------------------------------------------
    bool BuildFire() {
        if (!GatherFor("campfire", "cat_build")) return false;
        // Read after the gathering, which may have taken him far from where he began.
        Json p = Now()["player"]["position"];
        // The offset goes on both x and z, so 2.5 means about 3.5 away on the diagonal. The next
        // place is tried when the game refuses one.
        for (double off : {2.5, -2.5, 4.0}) {
            Json spot = {p[0].get<double>() + off, p[1].get<double>(), p[2].get<double>() + off};
            // Sent directly instead of through Craft, because the uid in the answer is needed to
            // know the fire.
            Json r = game_.Op({{"op", "craft"}, {"id", "campfire"}, {"pos", spot}});
            if (r["ok"] == true) {
                fire_uid_ = r["uid"];
                fire_pos_ = spot;
                Settle();
                Say("built a campfire");
                return true;
            }
            Say("no room for a campfire there: " + r.value("error", std::string("?")));
        }
        return false;
    }

    bool Fuel() {
        Json s = Now();
        if (Count(s, "wood") == 0 && Count(s, "branch") == 0) {
            Gather(Count(s, "axe") ? "branch" : "branch");
            s = Now();
        }
        WalkTo(fire_pos_, 1.2);
        // Wood goes first and a branch serves when there is none or it is refused. One piece is
        // added per call.
        for (const auto& [id, act] :
             {std::pair<std::string, std::string>{"wood", "AddFuel"}, {"branch", "AddFuelTwig"}}) {
            if (Count(s, id) == 0) continue;
            if (ActOnItem(id, act)) {
                Say("added " + id + " to the fire");
                return true;
            }
        }
        Say("could not add fuel to the fire");
        return false;
    }

    bool Night(const Json& s) {
        double t = s["day_time"];
        // The night runs over midnight, hence the or: 21.5 and 3 are both night, 6 is day.
        return t >= 20 || t < 6;
    }

    // The order is the order of importance: thirst, hunger, tools, fire, food stock, fuel, night.
    // One matter is dealt with per call, because afterwards s is out of date and Play has to read
    // a new state.
    void Decide(const Json& s) {
        if (Attr(s, "Thirst") < 50) {
            Say("thirsty (" + std::to_string(static_cast<int>(Attr(s, "Thirst"))) + "): going to drink");
            seeking_need_ = true;
            if (!Drink()) Say("found no water to drink");
            seeking_need_ = false;
            return;
        }
        if (Attr(s, "Hunger") < 60) {
            if (!EatSomething()) {
                Say("hungry and nothing to eat: foraging");
                // Foraging for hunger below 30 would be stopped by Urgent at its first step if
                // this stayed off.
                seeking_need_ = Attr(s, "Thirst") >= 30;
                Forage();
                seeking_need_ = false;
            }
            return;
        }
        if (!tools_done_) {
            for (const char* tool : {"axe", "pickaxe"})
                if (Count(s, tool) == 0) {
                    Say("next: an " + std::string(tool));
                    if (GatherFor(tool, "cat_tools")) Craft(tool);
                    return;
                }
            // Reached only when the loop found both tools, so a failed attempt comes round again
            // at the next decision.
            tools_done_ = true;
            return;
        }
        if (fire_uid_.empty()) {
            Say("next: a campfire");
            if (BuildFire()) Fuel();
            return;
        }
        if (FoodCount(s) < 4 && !Night(s)) {
            Say("stocking food (" + std::to_string(FoodCount(s)) + " in the bag)");
            Forage();
            return;
        }
        // Without a free slot he does not set out for branches.
        if (Count(s, "branch") + Count(s, "wood") < 2 && !Night(s) && FreeSlots(s) > 0) {
            Say("fetching fuel for tonight");
            Gather("branch");
            return;
        }
        if (Night(s)) {
            // He is called back beyond 3 but walks to within 2.5, so a small shift does not send
            // him walking again.
            if (Dist2D(s["player"]["position"], fire_pos_) > 3) {
                Say("night: back to the campfire");
                WalkTo(fire_pos_, 2.5);
                Fuel();
                return;
            }
            Json fire = Find(fire_pos_, 2, "campfire");
            Step(150);
            // Feeds the fire in the first quarter of every second hour: 20.1 * 4 gives 80, and 80
            // % 8 is 0; 21.0 gives 84, which leaves 4. The time is the one from before the step
            // above.
            if (static_cast<int>(s["day_time"].get<double>() * 4) % 8 == 0) Fuel();
            return;
        }
        Step(150);
    }

    // He plays on in the loaded game, so whatever a save does not bring back affects the days that
    // follow.
    bool SaveAndLoad(int day) {
        std::string slot = "soak" + std::to_string(day);
        Json r = game_.Op({{"op", "save"}, {"slot", slot}});
        // Fail returns 1, so the comparison turns the printed failure into false.
        if (r["ok"] != true) return Fail("save failed: " + r.dump()) == 0;
        r = game_.Op({{"op", "load"}, {"slot", slot}});
        if (r["ok"] != true) return Fail("load failed: " + r.dump()) == 0;
        Step(5);
        saved_.push_back(slot);
        Say("saved and loaded slot " + slot);
        return true;
    }

    // Each save is loaded again at the end, not only the one just written.
    bool EverySaveLoads() {
        size_t loaded = 0;
        for (const std::string& slot : saved_) {
            Json r = game_.Op({{"op", "load"}, {"slot", slot}});
            Step(2);
            // The day is asked for only if the load was accepted. A bad slot does not end the
            // loop, so all slots are reported.
            if (r["ok"] == true && Now()["day"].get<int>() > 0)
                ++loaded;
            else
                Say("slot " + slot + " does not load: " + r.dump());
        }
        Say(std::to_string(loaded) + " of " + std::to_string(saved_.size()) + " saves load");
        return loaded == saved_.size();
    }
};

}  // namespace

// Exit codes: 0 for a run that reached its goal, 1 for a failed one, 2 for bad arguments or no
// temporary directory.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            // Moves i on, so the main loop does not read the value as an option.
            return argv[++i];
        };
        if (a == "--seed")
            o.seed = std::atoi(next().c_str());
        else if (a == "--days")
            o.days = std::atoi(next().c_str());
        else if (a == "--fixed-dt")
            o.fixed_dt = next();
        else if (a == "--save-every-day")
            o.save_every_day = true;
        else {
            std::fprintf(stderr,
                         "usage: kestrow_bot [--seed N] [--days D] [--save-every-day] [--fixed-dt S]\n");
            return 2;
        }
    }
    // atoi turns text that is no number into 0, so "--seed abc" is refused here as well.
    if (o.seed == 0 || o.days < 1) {
        std::fprintf(stderr, "the seed must not be 0 and days at least 1\n");
        return 2;
    }
    // An array and not a pointer to a literal, since mkdtemp writes the final name over the X's.
    char dir[] = "/tmp/kestrow_bot_XXXXXX";
    if (!::mkdtemp(dir)) return 2;
    int rc = 1;
    {
        // Lives in a block of its own, so the process object is gone before its directory is
        // removed below.
        GameProcess game({"--scene", "LargeMap", "--fixed-dt", o.fixed_dt}, dir);
        try {
            rc = Bot(game, o).Run();
            game.Op({{"op", "quit"}});
            // A good run still counts as failed if the game does not end with 0.
            if (game.Wait() != 0) rc = 1;
        } catch (const std::exception& e) {
            std::printf("FAILED: %s\n", e.what());
            rc = 1;
        }
    }
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    return rc;
}
