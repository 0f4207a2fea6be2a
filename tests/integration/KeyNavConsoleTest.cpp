// The panels steered by keys alone through the real game: the inventory takes the focus, the
// cursor moves, the item menu equips the axe, the craft key opens the craft panel where the
// arrows and Return make another axe, Escape backs out step by step and then pauses, the pause
// buttons answer the arrows and Return, the last of them leads to the menu, and there the arrows,
// Escape and Return close the greetings and play on. Under Xvfb the pause panel is drawn in both
// languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "GameProcess.h"
#include "Screenshot.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;

namespace {

int SlotOf(const Json& state, const std::string& uid, const std::string& item) {
    for (const Json& inv : state["inventories"])
        if (inv["uid"] == uid)
            for (const Json& s : inv["items"])
                if (s["item_id"] == item) return s["slot"].get<int>();
    return -1;
}

// One key press: down for a frame, then up, then a few frames for what it started.
void KeyNavConsoleTestKey(GameProcess& game, const char* key, int frames = 3) {
    ASSERT_EQ(game.Op({{"op", "key"}, {"key", key}, {"down", true}})["ok"], true) << key;
    game.Op({{"op", "step"}, {"frames", 1}});
    game.Op({{"op", "key"}, {"key", key}, {"down", false}});
    game.Op({{"op", "step"}, {"frames", frames}});
}

Json Focus(GameProcess& game) {
    Json s = game.Op({{"op", "state"}});
    return s.contains("key_focus") ? s["key_focus"] : Json();
}

int Count(const Json& state, const std::string& uid, const std::string& item) {
    int n = 0;
    for (const Json& inv : state["inventories"])
        if (inv["uid"] == uid)
            for (const Json& s : inv["items"])
                if (s["item_id"] == item) n += s["quantity"].get<int>();
    return n;
}

// The path below the canvas of the visible text that reads `text` under `below` ("" if none).
std::string PathOfText(GameProcess& game, const std::string& below, const std::string& text) {
    const Json ui = game.Op({{"op", "ui"}});
    for (const Json& t : ui["texts"]) {
        const std::string path = t["path"];
        if (t["text"] == text && path.rfind(below, 0) == 0) return path;
    }
    return "";
}

// Down presses until the cursor stands on that slot of the focused panel.
void DownTo(GameProcess& game, const std::string& slot) {
    for (int i = 0; i < 16 && Focus(game)["slot"] != slot; ++i) KeyNavConsoleTestKey(game, "down");
    ASSERT_EQ(Focus(game)["slot"], slot) << Focus(game).dump();
}

// The first player picks up what lies nearest of that id (set-up; the rest is keys only).
void PickUp(GameProcess& game, const std::string& id) {
    Json state = game.Op({{"op", "state"}});
    const int before = Count(state, "player_0", id);
    Json near = game.Op({{"op", "find"}, {"near", state["player"]["position"]}, {"range", 30}, {"id", id}});
    ASSERT_FALSE(near["objects"].empty()) << id;
    Json at = near["objects"][0]["pos"];
    at[1] = at[1].get<double>() + 0.15;
    game.Op({{"op", "tap_world"}, {"pos", at}});
    state = game.WaitFor(900, [&](const Json& s) {
        return Count(s, "player_0", id) > before && !s["player"]["busy"].get<bool>();
    });
    ASSERT_GT(Count(state, "player_0", id), before) << id << " was not picked up";
}

// The first player picks the axe up from beside the camp (set-up; the rest is keys only).
void PickUpAxe(GameProcess& game) {
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "keys"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 60}});
    Json state = game.Op({{"op", "state"}});
    Json near =
        game.Op({{"op", "find"}, {"near", state["player"]["position"]}, {"range", 20}, {"id", "axe"}});
    ASSERT_FALSE(near["objects"].empty());
    game.Op({{"op", "tap_world"}, {"pos", near["objects"][0]["pos"]}});
    state = game.WaitFor(600, [](const Json& s) { return SlotOf(s, "player_0", "axe") >= 0; });
    ASSERT_GE(SlotOf(state, "player_0", "axe"), 0) << "the axe was not picked up";
    game.Op({{"op", "step"}, {"frames", 90}});  // the pointer rests, so the cursor shows
}

bool Dim(int r, int g, int b) { return r < 70 && g < 80 && b < 90; }
bool Button(int r, int g, int b) {
    return std::abs(r - 44) < 20 && std::abs(g - 95) < 20 && std::abs(b - 138) < 20;
}

}  // namespace

TEST(KeyNavConsole, KeysAloneEquipCraftPauseAndLeaveToTheMenu) {
    std::string dir = GameProcess::TempDir("keynav");
    GameProcess game({"--scene", "Island", "--seed", "5", "--lang", "en"}, dir);
    PickUpAxe(game);
    for (const char* id : {"branch", "flint", "fibre"}) PickUp(game, id);  // what a second axe costs
    game.Op({{"op", "step"}, {"frames", 90}});
    const int axe = SlotOf(game.Op({{"op", "state"}}), "player_0", "axe");

    KeyNavConsoleTestKey(game, "down");  // nothing focused: down goes to the inventory bar
    Json f = Focus(game);
    ASSERT_EQ(f["panel"], "InventoryPanel") << f.dump();
    EXPECT_EQ(f["index"], 0);
    for (int i = 0; i < axe; ++i) KeyNavConsoleTestKey(game, "right");
    KeyNavConsoleTestKey(game, "right");
    KeyNavConsoleTestKey(game, "left");  // the cursor walks the bar both ways
    EXPECT_EQ(Focus(game)["index"], axe);

    KeyNavConsoleTestKey(game, "right shift", 20);  // use: the item menu opens and takes the focus
    f = Focus(game);
    EXPECT_EQ(f["panel"], "ActionSelectorUI") << f.dump();
    Json actions = game.Op({{"op", "actions"}, {"inventory", "player_0"}, {"slot", axe}});
    ASSERT_EQ(actions["actions"][0]["id"], "Equip") << actions.dump();
    KeyNavConsoleTestKey(game, "return", 20);  // the first entry: equip
    Json state = game.Op({{"op", "state"}});
    EXPECT_LT(SlotOf(state, "player_0", "axe"), 0);
    EXPECT_GE(SlotOf(state, "player_equip_0", "axe"), 0) << "the axe is in the hand";
    EXPECT_EQ(Focus(game)["panel"], "InventoryPanel") << "the focus returns to the bar";

    KeyNavConsoleTestKey(game, "escape");  // first Escape backs out of the bar, the game goes on
    state = game.Op({{"op", "state"}});
    EXPECT_FALSE(state.contains("key_focus"));
    EXPECT_EQ(state["paused"], false);

    // The craft key opens the categories with the cursor on the first; Return opens one.
    KeyNavConsoleTestKey(game, "c", 10);
    f = Focus(game);
    ASSERT_EQ(f["panel"], "CraftPanel") << f.dump();
    EXPECT_EQ(f["slot"], "Cat0");
    const std::string tools = PathOfText(game, "GameplayUI/CraftPanel/Categories/", "Tools");
    ASSERT_FALSE(tools.empty()) << "the tools category is listed";
    DownTo(game, tools.substr(tools.rfind("Cat"), tools.find("/Label") - tools.rfind("Cat")));
    KeyNavConsoleTestKey(game, "return", 10);
    f = Focus(game);
    ASSERT_EQ(f["panel"], "Recipes") << f.dump();
    EXPECT_EQ(f["index"], 0);
    const std::string recipe = PathOfText(game, "GameplayUI/CraftPanel/Recipes/", "Axe");
    ASSERT_FALSE(recipe.empty()) << "the axe is among the tools";
    DownTo(game, recipe.substr(recipe.rfind("Slot"), recipe.find("/Label") - recipe.rfind("Slot")));
    KeyNavConsoleTestKey(game, "return", 10);  // the recipe's page, the cursor on its craft button
    f = Focus(game);
    ASSERT_EQ(f["panel"], "Info") << f.dump();
    EXPECT_EQ(f["slot"], "CraftButton");
    // Left walks over the quantity buttons and out to the recipes; right comes back.
    KeyNavConsoleTestKey(game, "left");
    EXPECT_EQ(Focus(game)["slot"], "Plus");
    KeyNavConsoleTestKey(game, "left");
    EXPECT_EQ(Focus(game)["slot"], "Minus");
    KeyNavConsoleTestKey(game, "left");
    EXPECT_EQ(Focus(game)["panel"], "Recipes");
    KeyNavConsoleTestKey(game, "right");
    EXPECT_EQ(Focus(game)["slot"], "Minus");
    KeyNavConsoleTestKey(game, "right");
    KeyNavConsoleTestKey(game, "right");
    EXPECT_EQ(Focus(game)["slot"], "CraftButton");
    KeyNavConsoleTestKey(game, "return", 10);
    state = game.WaitFor(600, [](const Json& s) { return Count(s, "player_0", "axe") == 1; });
    EXPECT_EQ(Count(state, "player_0", "axe"), 1) << "a second axe, made by keys";
    for (const char* id : {"branch", "flint", "fibre"}) EXPECT_EQ(Count(state, "player_0", id), 0) << id;
    EXPECT_EQ(Focus(game)["panel"], "Recipes") << "the page closed, the cursor went back to the list";

    KeyNavConsoleTestKey(game, "escape");  // Escape backs out: the recipes close, then the categories
    EXPECT_EQ(Focus(game)["panel"], "CraftPanel");
    KeyNavConsoleTestKey(game, "escape");
    state = game.Op({{"op", "state"}});
    EXPECT_FALSE(state.contains("key_focus"));
    EXPECT_EQ(state["paused"], false) << "backing out is not a pause";

    KeyNavConsoleTestKey(game, "escape");  // then it pauses; the pause buttons take the focus
    state = game.Op({{"op", "state"}});
    EXPECT_EQ(state["paused"], true);
    ASSERT_TRUE(state.contains("key_focus"));
    EXPECT_EQ(state["key_focus"]["panel"], "PausePanel");
    EXPECT_EQ(state["key_focus"]["slot"], "Resume");
    const Json panels = game.Op({{"op", "ui"}})["panels"];
    bool shown = false;
    for (const Json& p : panels)
        if (p["name"] == "PausePanel") shown = p["visible"].get<bool>() && p["buttons"].size() == 9;
    EXPECT_TRUE(shown) << "the pause panel with its seven buttons, Controls and Edit layout: "
                       << panels.dump();
    const double t0 = game.Op({{"op", "state"}})["day_time"].get<double>();
    game.Op({{"op", "step"}, {"frames", 120}});
    EXPECT_EQ(game.Op({{"op", "state"}})["day_time"].get<double>(), t0) << "the clock stops while paused";

    const auto save = std::filesystem::path(dir) / "keys.kestrow";
    std::filesystem::remove(save);
    KeyNavConsoleTestKey(game, "down");
    EXPECT_EQ(Focus(game)["slot"], "Save");
    KeyNavConsoleTestKey(game, "return", 5);
    EXPECT_TRUE(std::filesystem::exists(save)) << "Return on Save saves";

    KeyNavConsoleTestKey(game, "up");
    KeyNavConsoleTestKey(game, "return", 5);  // Resume
    state = game.Op({{"op", "state"}});
    EXPECT_EQ(state["paused"], false);
    EXPECT_FALSE(state.contains("key_focus"));

    KeyNavConsoleTestKey(game, "escape");  // pause again and leave by the last button
    DownTo(game, "Home");
    KeyNavConsoleTestKey(game, "return", 5);
    state = game.WaitFor(300, [](const Json& s) { return s["scene"] == "mainMenu"; });
    EXPECT_EQ(state["scene"], "mainMenu") << "Main menu leads to the menu";
    EXPECT_EQ(state["time_scale"], 1);

    // The menu by keys too: Escape closes the greeting panels one by one, the first push marks
    // Play, and Return plays on into the world.
    game.Op({{"op", "step"}, {"frames", 40}});
    for (int i = 0; i < 3; ++i) KeyNavConsoleTestKey(game, "escape", 40);
    state = game.Op({{"op", "state"}});
    EXPECT_EQ(state["meta_panels"], Json::array({"MainPanel"})) << state["meta_panels"].dump();
    KeyNavConsoleTestKey(game, "down");
    EXPECT_EQ(game.Op({{"op", "state"}}).value("menu_focus", ""), "MainPanel/Form/Play");
    KeyNavConsoleTestKey(game, "right");
    EXPECT_NE(game.Op({{"op", "state"}}).value("menu_focus", ""), "MainPanel/Form/Play") << "arrows move on";
    KeyNavConsoleTestKey(game, "left");
    EXPECT_EQ(game.Op({{"op", "state"}}).value("menu_focus", ""), "MainPanel/Form/Play");
    const int stamina = game.Op({{"op", "state"}})["stamina"];
    KeyNavConsoleTestKey(game, "return");
    state = game.WaitFor(600, [](const Json& s) { return s["scene"] == "LargeMap" && s.contains("player"); });
    EXPECT_EQ(state["scene"], "LargeMap");
    EXPECT_EQ(state["stamina"], stamina - 1);
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
}

TEST(KeyNavConsole, TheConsentIsAcceptedByKeys) {
    GameProcess game({"--scene", "Privacy", "--seed", "5", "--lang", "en"},
                     GameProcess::TempDir("keynav_consent"));
    game.Op({{"op", "step"}, {"frames", 5}});
    KeyNavConsoleTestKey(game, "return");  // nothing marked yet: Return does nothing
    EXPECT_EQ(game.Op({{"op", "state"}})["scene"], "Privacy");
    KeyNavConsoleTestKey(game, "down");
    EXPECT_EQ(game.Op({{"op", "state"}}).value("menu_focus", ""), "View/Form/Agree");
    KeyNavConsoleTestKey(game, "return");
    EXPECT_EQ(game.Op({{"op", "state"}})["scene"], "Start");
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
}

TEST(KeyNavWindow, ThePausePanelIsDrawnInBothLanguages) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("keynav_window");
    GameProcess game(
        {GameProcess::kWindow, "--scene", "Island", "--seed", "5", "--lang", "en", "--fixed-dt", "0.0166667"},
        dir);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "keys"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 90}});
    KeyNavConsoleTestKey(game, "escape", 30);
    ASSERT_EQ(game.Op({{"op", "state"}})["paused"], true);

    struct Lang {
        const char* lang;
        std::set<std::string> texts;
    };
    for (const Lang& l : {Lang{"en", {"Paused", "Resume", "Save", "Main menu"}},
                          Lang{"zh", {"暂停", "继续游戏", "保存", "主菜单"}}}) {
        ASSERT_EQ(game.Op({{"op", "language"}, {"lang", l.lang}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 3}});
        std::set<std::string> seen;
        const Json ui = game.Op({{"op", "ui"}});
        for (const Json& t : ui["texts"])
            if (t["path"].get<std::string>().rfind("PausePanel/", 0) == 0)
                seen.insert(t["text"].get<std::string>());
        for (const std::string& want : l.texts) EXPECT_TRUE(seen.count(want)) << l.lang << ": " << want;
        const std::string file = dir + "/pause_" + l.lang + ".png";
        ASSERT_EQ(game.Op({{"op", "screenshot"}, {"file", file}})["ok"], true);
        Shot s;
        ASSERT_TRUE(s.Load(file)) << file;
        // The world is dimmed behind the panel and the six buttons stand in its middle.
        EXPECT_GT(s.Fraction(0, 0, s.w / 5, s.h, Dim), 0.8) << l.lang;
        EXPECT_GT(s.Fraction(s.w / 2 - 150, s.h / 2 - 120, s.w / 2 + 150, s.h / 2 + 220, Button), 0.3)
            << l.lang;
        if (const char* keep = std::getenv("KESTROW_SHOTS_DIR"))
            std::filesystem::copy_file(file, std::string(keep) + "/pause_" + l.lang + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
}
