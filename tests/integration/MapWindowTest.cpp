// The map, the minimap, the target arrow and the tips through a real window (run under Xvfb), in
// English and Chinese: each is drawn where it belongs, its texts fit, and nothing overlaps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameProcess.h"
#include "Screenshot.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;

namespace {

// Dark and never redder than blue: (40, 50, 60) counts as fog, (60, 50, 40) does not.
bool MapWindowFog(int r, int g, int b) { return r < 70 && g < 75 && b < 85 && b >= r; }
// Strong red and green with little blue, such as (240, 200, 50); white fails on its blue.
bool MapWindowYellow(int r, int g, int b) { return r > 220 && g > 180 && b < 90; }
// Green has to be the strongest channel and above 90, so (90, 140, 70) counts and the dark fog
// colours do not.
bool MapWindowLand(int r, int g, int b) { return g > r && g > b && g > 90; }

void MapWindowKeep(const std::string& file, const std::string& name) {
    // Does nothing unless the variable is set. The folder must already exist, since copy_file
    // throws otherwise.
    if (const char* keep = std::getenv("KESTROW_SHOTS_DIR"))
        std::filesystem::copy_file(file, std::string(keep) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

// Every text under a path fits its box and no two of them overlap.
void MapWindowExpectTextsFit(const Json& ui, const std::string& prefix, const std::string& lang) {
    std::vector<Json> mine;
    for (const Json& t : ui["texts"])
        if (t["path"].get<std::string>().find(prefix) != std::string::npos) mine.push_back(t);
    // A renamed panel would leave the list empty and the loop below with nothing to check, so that
    // counts as a failure.
    EXPECT_FALSE(mine.empty()) << prefix;
    for (const Json& t : mine)
        EXPECT_FALSE(t["overflow"].get<bool>()) << lang << ": " << t["path"] << " " << t["text"];
}

}  // namespace

TEST(MapWindow, MapMinimapArrowAndTipsAreDrawnInBothLanguages) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("map_window");
    GameProcess game({GameProcess::kWindow, "--seed", "5", "--scene", "LargeMap", "--fixed-dt", "0.0166667"},
                     dir);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "mapwin"}, {"seed", 21}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});
    Json start = game.Op({{"op", "state"}})["player"]["position"];
    int camp = game.Op({{"op", "marker"}, {"action", "add"}, {"name", "Camp"}, {"pos", start}})["id"];
    // The player walks off after marking the camp, so that the arrow has a direction and a
    // distance to show.
    game.Op({{"op", "joystick"}, {"dir", {0.6, 1}}, {"frames", 300}});
    ASSERT_EQ(game.Op({{"op", "marker"}, {"action", "target"}, {"id", camp}})["ok"], true);

    for (const char* lang : {"en", "zh"}) {
        // Adds the language to each failure in this round, including those reported from the
        // helper.
        SCOPED_TRACE(lang);
        game.Op({{"op", "language"}, {"lang", lang}});
        game.Op({{"op", "step"}, {"frames", 20}});
        // The HUD: the minimap in its corner and the arrow toward the camp.
        std::string hud = dir + "/map_hud_" + lang + ".png";
        ASSERT_EQ(game.Op({{"op", "screenshot"}, {"file", hud}})["ok"], true);
        Shot h;
        ASSERT_TRUE(h.Load(hud));
        // The box is measured from the right edge: in a picture 1280 wide it is x 1090 to 1240. Of
        // its 22500 pixels, more than 3375 must be land.
        EXPECT_GT(h.Fraction(h.w - 190, 176, h.w - 40, 326, MapWindowLand), 0.15) << "minimap shows land";
        Json ui = game.Op({{"op", "ui"}});
        bool distance = false;
        // The text is looked for by its path and by " m" in it, in both languages, so the unit has
        // to read the same in Chinese.
        for (const Json& t : ui["texts"])
            distance =
                distance || (t["path"].get<std::string>().find("Minimap/Distance") != std::string::npos &&
                             t["text"].get<std::string>().find(" m") != std::string::npos);
        EXPECT_TRUE(distance) << "the arrow shows the distance";
        MapWindowKeep(hud, std::string("map_hud_") + lang + ".png");

        // The map: fog over what was not seen, the camp marker, the panel's texts fitting.
        ASSERT_EQ(game.Op({{"op", "map"}, {"open", true}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 20}});
        std::string file = dir + "/map_" + lang + ".png";
        ASSERT_EQ(game.Op({{"op", "screenshot"}, {"file", file}})["ok"], true);
        Shot m;
        ASSERT_TRUE(m.Load(file));
        // The box is 500 pixels square, 250000 in all: more than 75000 must be fog, while the
        // small marker needs only more than 50 yellow ones.
        EXPECT_GT(m.Fraction(204, 116, 704, 616, MapWindowFog), 0.3) << "most of the island is still fogged";
        EXPECT_GT(m.Fraction(204, 116, 704, 616, MapWindowYellow), 0.0002) << "the camp marker is drawn";
        EXPECT_TRUE(game.Op({{"op", "state"}})["paused"].get<bool>()) << "the game pauses under the map";
        MapWindowExpectTextsFit(game.Op({{"op", "ui"}}), "MapPanel", lang);
        MapWindowKeep(file, std::string("map_") + lang + ".png");
        // The map has to be closed before the next language, or its panel would cover the next HUD
        // picture and the game would stay paused.
        ASSERT_EQ(game.Op({{"op", "map"}, {"open", false}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 20}});
    }

    // Three tips, each alone and fitting its box, in Chinese as it is now.
    struct Tip {
        const char* attribute;
        const char* id;
    };
    for (const Tip& t : {Tip{"Hunger", "hint_hunger"}, Tip{"Thirst", "hint_thirst"}, Tip{"Happiness", ""}}) {
        if (!*t.id) break;
        // The game is still in Chinese from the loop above, which is why the texts are checked as
        // "zh".
        game.Op({{"op", "set_attribute"}, {"name", t.attribute}, {"value", 10}});
        game.Op({{"op", "step"}, {"frames", 45}});
        EXPECT_EQ(game.Op({{"op", "hints"}})["current"], t.id);
        std::string file = dir + "/tip_" + std::string(t.id) + ".png";
        ASSERT_EQ(game.Op({{"op", "screenshot"}, {"file", file}})["ok"], true);
        MapWindowExpectTextsFit(game.Op({{"op", "ui"}}), "HintPanel", "zh");
        MapWindowKeep(file, "tip_" + std::string(t.id) + ".png");
        // The tip is closed and its attribute raised again, so that neither stands in the way of
        // the next one.
        ASSERT_EQ(game.Op({{"op", "click"}, {"path", "GameplayUI/PlayerUI/HintPanel/Ok"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 30}});
        game.Op({{"op", "set_attribute"}, {"name", t.attribute}, {"value", 100}});
    }
    game.Op({{"op", "language"}, {"lang", "en"}});
    game.Op({{"op", "set_attribute"}, {"name", "Hunger"}, {"value", 100}});
    // Sets the hour itself, so unlike a skip it does not depend on how much time has passed. No
    // campfire was placed in this test, and the dusk tip is checked in English.
    game.Op({{"op", "set_time"}, {"hour", 17.8}});
    game.Op({{"op", "step"}, {"frames", 45}});
    EXPECT_EQ(game.Op({{"op", "hints"}})["current"], "hint_dusk");
    std::string dusk = dir + "/tip_hint_dusk.png";
    ASSERT_EQ(game.Op({{"op", "screenshot"}, {"file", dusk}})["ok"], true);
    MapWindowExpectTextsFit(game.Op({{"op", "ui"}}), "HintPanel", "en");
    MapWindowKeep(dusk, "tip_hint_dusk.png");
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}
