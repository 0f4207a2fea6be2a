// Rebinding played through the console: the Controls page of the settings driven by keys alone
// (jump moved to J, kept after a restart, a taken key offered as a swap), and the bind op.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {
// The key is down for one frame and up in the next, so the game sees a separate press and release.
// Callers pass 40 frames where a press opens or closes a panel. A failed ASSERT leaves only this
// helper, and the test goes on.
void BindsKey(GameProcess& game, const std::string& key, int frames = 3) {
    ASSERT_EQ(game.Op({{"op", "key"}, {"key", key}, {"down", true}})["ok"], true) << key;
    game.Op({{"op", "step"}, {"frames", 1}});
    game.Op({{"op", "key"}, {"key", key}, {"down", false}});
    game.Op({{"op", "step"}, {"frames", frames}});
}

// The middle of a visible button on the screen, or nothing.
std::optional<std::pair<double, double>> BindsCentre(const Json& ui, const std::string& path) {
    for (const Json& p : ui["panels"])
        for (const Json& b : p["buttons"])
            if (b["path"] == path && b.contains("screen")) {
                // The rectangle holds x and y of one corner, then of the opposite one, so the
                // middle is the mean of each pair: [100, 40, 300, 80] gives (200, 60).
                const Json& r = b["screen"];
                return std::pair{(r[0].get<double>() + r[2].get<double>()) / 2,
                                 (r[1].get<double>() + r[3].get<double>()) / 2};
            }
    return std::nullopt;
}

// Walks the menu focus to a button with the arrow keys, as a player would.
void BindsFocus(GameProcess& game, const std::string& path) {
    // Each round reads the focus afresh and presses one arrow, as the game decides where an arrow
    // leads. The bound keeps a focus that circles from hanging the test.
    for (int i = 0; i < 30; ++i) {
        const std::string focus = game.Op({{"op", "state"}}).value("menu_focus", "");
        if (focus == path) return;
        const Json ui = game.Op({{"op", "ui"}});
        const auto to = BindsCentre(ui, path);
        ASSERT_TRUE(to) << "no button " << path;
        const auto from = focus.empty() ? std::nullopt : BindsCentre(ui, focus);
        // With no focus, or one on a button without a place on the screen, there is no direction
        // to work out. Down is pressed and the next round looks again.
        if (!from) {
            BindsKey(game, "down");
            continue;
        }
        const double dx = to->first - from->first, dy = to->second - from->second;
        // The arrow follows the longer distance, and y grows upwards. From (200, 300) to (260,
        // 100) dx is 60 and dy is -200, so Down is pressed; equal distances go the vertical way.
        BindsKey(game, std::abs(dx) > std::abs(dy) ? (dx > 0 ? "right" : "left") : (dy > 0 ? "up" : "down"));
    }
    FAIL() << "the focus never reached " << path << " (at "
           << game.Op({{"op", "state"}}).value("menu_focus", "") << ")";
}

// Without an action the bind op only lists. An unknown name gives a null value, whose "keys" equal
// no expected array, so the caller's check fails.
Json BindsOf(GameProcess& game, const std::string& name) {
    const Json list = game.Op({{"op", "bind"}});
    for (const Json& b : list["bindings"])
        if (b["name"] == name) return b;
    return Json();
}

// A text that is not found reads as empty, so a missing row never matches a title.
std::string BindsText(GameProcess& game, const std::string& path) {
    const Json ui = game.Op({{"op", "ui"}});
    for (const Json& t : ui["texts"])
        if (t["path"] == path) return t["text"];
    return "";
}

// How high the player rises in the second after the key; 0 when his feet never left the ground
// (the use key may walk him a little way up a slope).
double BindsRise(GameProcess& game, const std::string& key) {
    const double y0 = game.Op({{"op", "state"}})["player"]["position"][1];
    game.Op({{"op", "key"}, {"key", key}, {"down", true}});
    game.Op({{"op", "step"}, {"frames", 2}});
    game.Op({{"op", "key"}, {"key", key}, {"down", false}});
    double top = y0;
    bool left_ground = false;
    // Thirty looks two frames apart cover one second at 60 frames a second. The highest counts, as
    // he may be down again by the end.
    for (int i = 0; i < 30; ++i) {
        game.Op({{"op", "step"}, {"frames", 2}});
        const Json p = game.Op({{"op", "state"}})["player"];
        top = std::max(top, p["position"][1].get<double>());
        left_ground = left_ground || p["grounded"] == false;
    }
    // Another second lets him land, so a call made right after this one starts from the ground.
    game.Op({{"op", "step"}, {"frames", 60}});
    return left_ground ? top - y0 : 0;
}

// Puts the focus on the keyboard cell of an action's row, paging on with Next.
void BindsFocusCell(GameProcess& game, const std::string& title, const char* cell = "Key") {
    // The search goes forward from the page now shown, at most six pages of six rows. Rows are
    // matched by title, so the order of the actions does not matter: a match in Row2 leads to
    // ControlsSettingPanel/Form/Rows/Row2/Key.
    for (int page = 0; page < 6; ++page) {
        for (int row = 0; row < 6; ++row) {
            const std::string at = "ControlsSettingPanel/Form/Rows/Row" + std::to_string(row);
            if (BindsText(game, at + "/Name") == title) return BindsFocus(game, at + "/" + cell);
        }
        BindsFocus(game, "ControlsSettingPanel/Form/Next");
        BindsKey(game, "return");
    }
    FAIL() << "no row " << title;
}
}  // namespace

// Both runs share one data folder, which is how the second finds what the first stored. Each has
// its own block and ends by waiting for the exit, so the first is gone before the second starts.
TEST(BindsConsole, JumpIsReboundToJOnTheControlsPageByKeysAloneAndHoldsAfterARestart) {
    const std::string dir = GameProcess::TempDir("binds_jump");
    {
        GameProcess game({"--scene", "mainMenu", "--seed", "5", "--lang", "en"}, dir);
        game.Op({{"op", "step"}, {"frames", 40}});
        for (int i = 0; i < 3; ++i) BindsKey(game, "escape", 40);  // the greetings
        ASSERT_EQ(game.Op({{"op", "state"}})["meta_panels"], Json::array({"MainPanel"}));
        BindsFocus(game, "MainPanel/Form/Settings");
        BindsKey(game, "return", 40);
        BindsFocus(game, "SettingPanel/Form/Controls");
        BindsKey(game, "return", 40);

        BindsFocusCell(game, "Jump");
        // Return on the cell makes the page wait for a key. The next one is then taken as the new
        // binding instead of a menu command.
        BindsKey(game, "return");
        EXPECT_NE(BindsText(game, "ControlsSettingPanel/Form/Prompt").find("Jump"), std::string::npos);
        // Escape gives up and leaves the page open.
        BindsKey(game, "escape");
        EXPECT_EQ(BindsOf(game, "jump")["keys"], Json::array({"left ctrl"}));
        EXPECT_TRUE(BindsCentre(game.Op({{"op", "ui"}}), "ControlsSettingPanel/Form/Close")) << "still open";

        // The focus is still on the same cell after Escape, so Return starts the waiting again
        // with no walk in between.
        BindsKey(game, "return");
        BindsKey(game, "j");
        EXPECT_EQ(BindsOf(game, "jump")["keys"], Json::array({"j"}));
        const std::string focus = game.Op({{"op", "state"}}).value("menu_focus", "");
        EXPECT_NE(BindsText(game, focus + "/Label").find("J"), std::string::npos) << focus;

        BindsKey(game, "escape", 40);  // the page
        BindsKey(game, "escape", 40);  // the settings
        BindsFocus(game, "MainPanel/Form/Play");
        BindsKey(game, "return");
        // The player is looked for before his fields are read, because reading a missing key of a
        // const Json is undefined. He must also stand on the ground, as the jumps below are
        // measured from there.
        Json s = game.WaitFor(900, [](const Json& st) {
            return st["scene"] == "LargeMap" && st.contains("player") && st["player"]["grounded"] == true;
        });
        ASSERT_EQ(s["scene"], "LargeMap");
        game.Op({{"op", "step"}, {"frames", 60}});
        // A key that leaves his feet on the ground gives exactly 0. The limit of 0.2 allows for a
        // brief loss of footing and stays well under the 0.4 asked of a real jump.
        EXPECT_LT(BindsRise(game, "left ctrl"), 0.2) << "the old jump key does nothing";
        EXPECT_LT(BindsRise(game, "space"), 0.2) << "Space still uses, it does not jump";
        EXPECT_GT(BindsRise(game, "j"), 0.4) << "J jumps";
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    {
        GameProcess game({"--scene", "Island", "--seed", "5", "--lang", "en"}, dir);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "binds"}})["ok"], true);
        game.WaitFor(
            300, [](const Json& st) { return st.contains("player") && st["player"]["grounded"] == true; });
        game.Op({{"op", "step"}, {"frames", 60}});
        // The game begun here is a new one, so J comes from the settings in the shared folder and
        // not from a loaded save.
        EXPECT_EQ(BindsOf(game, "jump")["keys"], Json::array({"j"})) << "kept in the settings";
        EXPECT_GT(BindsRise(game, "j"), 0.4) << "J still jumps after the restart";

        // A key another action uses: the page offers the swap, and Return on Swap takes it.
        ASSERT_EQ(game.Op({{"op", "meta_open"}, {"name", "ControlsSettingPanel"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 40}});
        BindsFocusCell(game, "Jump");
        BindsKey(game, "return");
        BindsKey(game, "space");
        const std::string message = BindsText(game, "ControlsSettingPanel/Form/Conflict/Message");
        EXPECT_NE(message.find("Space is already used by Use"), std::string::npos) << message;
        EXPECT_EQ(BindsOf(game, "jump")["keys"], Json::array({"j"})) << "nothing changes before the choice";
        BindsFocus(game, "ControlsSettingPanel/Form/Conflict/Swap");
        // Before the swap jump holds J and act, shown as Use, holds Space. Afterwards they have
        // changed places, so neither is left without a key.
        BindsKey(game, "return");
        EXPECT_EQ(BindsOf(game, "jump")["keys"], Json::array({"space"}));
        EXPECT_EQ(BindsOf(game, "act")["keys"], Json::array({"j"})) << "the other action got J";
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
}

TEST(BindsConsole, TheBindOpListsSetsAndResetsAndRefusesBadArguments) {
    const std::string dir = GameProcess::TempDir("binds_op");
    {
        // A damaged stored binding falls back to the default; the good one beside it holds.
        std::ofstream settings(dir + "/settings.json");
        // The stream closes at the end of this block, before the game starts; otherwise the text
        // could still sit in its buffer when the game reads the file.
        settings << R"({"bind.jump": {"s": "no such key"}, "bind.craft": {"s": "v"}})";
    }
    GameProcess game({"--scene", "mainMenu", "--seed", "5", "--lang", "en"}, dir);
    game.Op({{"op", "step"}, {"frames", 2}});
    Json list = game.Op({{"op", "bind"}});
    ASSERT_EQ(list["ok"], true);
    std::vector<std::string> names;
    for (const Json& b : list["bindings"]) names.push_back(b["name"]);
    for (const char* want : {"move_up", "look_left", "act", "attack", "jump", "craft", "map", "pause", "sort",
                             "slot_1", "slot_10"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    EXPECT_EQ(BindsOf(game, "jump")["keys"], Json::array({"left ctrl"}));
    EXPECT_EQ(BindsOf(game, "craft")["keys"], Json::array({"v"}));

    // The settings file gave V to craft, so map asks for a taken key. With "clear" craft ends with
    // no key instead of getting the old one of map, and the reply names craft as the loser.
    Json r =
        game.Op({{"op", "bind"}, {"action", "set"}, {"name", "map"}, {"key", "v"}, {"conflict", "clear"}});
    ASSERT_EQ(r["ok"], true) << r.dump();
    EXPECT_EQ(r["conflict"]["name"], "craft");
    EXPECT_EQ(BindsOf(game, "map")["keys"], Json::array({"v"}));
    EXPECT_EQ(BindsOf(game, "craft")["keys"], Json::array()) << "cleared, not swapped";
    // With no conflict argument a taken button is swapped: jump had b and craft had y, and each
    // ends with the other's.
    r = game.Op({{"op", "bind"}, {"action", "set"}, {"name", "jump"}, {"button", "y"}});
    ASSERT_EQ(r["ok"], true) << r.dump();
    EXPECT_EQ(BindsOf(game, "jump")["buttons"], Json::array({"y"}));
    EXPECT_EQ(BindsOf(game, "craft")["buttons"], Json::array({"b"})) << "swapped";
    // Panel actions may share a key with play actions: Return picks in panels and may also jump.
    r = game.Op({{"op", "bind"}, {"action", "set"}, {"name", "jump"}, {"key", "return"}});
    EXPECT_FALSE(r.contains("conflict")) << r.dump();

    // A device limits the reset to its own inputs, so the Return key given to jump above must
    // outlive it. The reset without a device then brings the keys back too, craft to its default C
    // and not to the V from the file.
    r = game.Op({{"op", "bind"}, {"action", "reset"}, {"device", "pad"}});
    ASSERT_EQ(r["ok"], true);
    EXPECT_EQ(BindsOf(game, "jump")["buttons"], Json::array({"b"}));
    EXPECT_EQ(BindsOf(game, "jump")["keys"], Json::array({"return"})) << "the keys stay";
    ASSERT_EQ(game.Op({{"op", "bind"}, {"action", "reset"}})["ok"], true);
    EXPECT_EQ(BindsOf(game, "jump")["keys"], Json::array({"left ctrl"}));
    EXPECT_EQ(BindsOf(game, "craft")["keys"], Json::array({"c"}));

    // Each request has a single fault, so its refusal points to one check. Giving no input and
    // giving both a key and a button are faults as well: a set takes exactly one.
    for (const Json& bad :
         {Json{{"op", "bind"}, {"action", "set"}, {"name", "fly"}, {"key", "f"}},
          Json{{"op", "bind"}, {"action", "set"}, {"name", "jump"}, {"key", "nokey"}},
          Json{{"op", "bind"}, {"action", "set"}, {"name", "jump"}, {"button", "z"}},
          Json{{"op", "bind"}, {"action", "set"}, {"name", "jump"}},
          Json{{"op", "bind"}, {"action", "set"}, {"name", "jump"}, {"key", "f"}, {"button", "a"}},
          Json{{"op", "bind"}, {"action", "reset"}, {"device", "mouse"}},
          Json{{"op", "bind"}, {"action", "bend"}}}) {
        r = game.Op(bad);
        EXPECT_EQ(r["ok"], false) << bad.dump();
        EXPECT_TRUE(r.contains("error")) << bad.dump();
    }
    EXPECT_EQ(BindsOf(game, "jump")["keys"], Json::array({"left ctrl"})) << "bad asks change nothing";
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(BindsConsole, AQuickSlotKeyPicksItsStackAndFollowsItsBinding) {
    GameProcess game({"--scene", "Island", "--seed", "5", "--lang", "en"},
                     GameProcess::TempDir("binds_slots"));
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "binds"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 60}});
    Json state = game.Op({{"op", "state"}});
    const Json near =
        game.Op({{"op", "find"}, {"near", state["player"]["position"]}, {"range", 20}, {"id", "axe"}});
    ASSERT_FALSE(near["objects"].empty());
    game.Op({{"op", "tap_world"}, {"pos", near["objects"][0]["pos"]}});
    int slot = -1;
    // The condition also stores the slot the axe went to in the variable outside. Only the
    // inventory player_0 counts, and the wait lasts until the player is idle again.
    state = game.WaitFor(600, [&](const Json& s) {
        for (const Json& inv : s["inventories"])
            for (const Json& it : inv["items"])
                if (it["item_id"] == "axe" && inv["uid"] == "player_0") slot = it["slot"];
        return slot >= 0 && !s["player"]["busy"].get<bool>();
    });
    ASSERT_GE(slot, 0) << "the axe was not picked up";
    // The key is the slot number plus one: slot 0 has key 1 and action slot_1. Slot 9 would give
    // "10", which is no single digit key, hence the limit.
    ASSERT_LT(slot, 9);
    game.Op({{"op", "step"}, {"frames", 30}});
    ASSERT_EQ(game.Op({{"op", "state"}})["picked_slot"], -1);

    // Rebound first: the digit then does nothing, the new key picks the axe as a tap on it does.
    const std::string key = std::to_string(slot + 1);
    const std::string action = "slot_" + key;
    ASSERT_EQ(game.Op({{"op", "bind"}, {"action", "set"}, {"name", action}, {"key", "z"}})["ok"], true);
    // The old key is tried while nothing is picked, so a digit that still worked would show as a
    // change from -1.
    BindsKey(game, key, 30);
    EXPECT_EQ(game.Op({{"op", "state"}})["picked_slot"], -1) << "the old key " << key << " is free";
    BindsKey(game, "z", 30);
    EXPECT_EQ(game.Op({{"op", "state"}})["picked_slot"], slot);
    ASSERT_EQ(game.Op({{"op", "bind"}, {"action", "reset"}})["ok"], true);
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
