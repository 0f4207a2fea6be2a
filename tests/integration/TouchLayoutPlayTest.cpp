// The touch layout edited as a player does it: by pointer in the editor the pause panel opens,
// then saved under a second name, exported as text and imported into a fresh data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// Returns a copy, so the list may be a temporary. An unknown id is recorded as a failure and gives
// an empty object, which has none of the fields the callers read.
Json TouchLayoutPlayControl(const Json& list, const std::string& id) {
    for (const Json& c : list["controls"])
        if (c["control"] == id) return c;
    ADD_FAILURE() << "no control " << id << " in " << list.dump();
    return Json::object();
}

// Reads the UI anew on each call, because buttons come, go and move as panels slide and the layout
// is edited.
Json TouchLayoutPlayButton(GameProcess& game, const std::string& path) {
    const Json ui = game.Op({{"op", "ui"}});
    for (const Json& p : ui["panels"])
        for (const Json& b : p["buttons"])
            if (b["path"] == path) return b;
    ADD_FAILURE() << "no button " << path;
    return Json::object();
}

// Plays the pointer through console requests. Each move or press is followed by stepped frames, so
// the game handles one before the next arrives. It holds the game by reference and must not
// outlive it.
struct TouchLayoutPointer {
    GameProcess& game;
    void To(double x, double y, int frames = 1) {
        EXPECT_EQ(game.Op({{"op", "pointer"}, {"x", x}, {"y", y}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", frames}});
    }
    // Two frames follow each change of the button, so down and up never fall into the same frame
    // and a tap is seen as both.
    void Press(double x, double y, bool down) {
        EXPECT_EQ(game.Op({{"op", "pointer"}, {"x", x}, {"y", y}, {"button", 0}, {"down", down}})["ok"],
                  true);
        game.Op({{"op", "step"}, {"frames", 2}});
    }
    // Down, moved in steps, up: what a finger does.
    void Drag(double x0, double y0, double x1, double y1) {
        // The pointer is moved to the start with the button up, so the drag begins there and not
        // on the way.
        To(x0, y0);
        Press(x0, y0, true);
        // Eight equal steps, the last one exactly on the target: a drag of 120 moves 15 at a time.
        // A single jump would not look like a drag to code that follows the movement.
        for (int i = 1; i <= 8; ++i) To(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
        Press(x1, y1, false);
    }
    // Taps the middle of the button's screen rectangle, wherever it is at that moment. A failed
    // ASSERT here leaves only this method, and the test goes on without the tap.
    void TapButton(const std::string& path) {
        const Json b = TouchLayoutPlayButton(game, path);
        ASSERT_TRUE(b.contains("screen")) << path;
        const double x = (b["screen"][0].get<double>() + b["screen"][2].get<double>()) / 2;
        const double y = (b["screen"][1].get<double>() + b["screen"][3].get<double>()) / 2;
        To(x, y);
        Press(x, y, true);
        Press(x, y, false);
    }
};

// The rectangle is given as two corners, x in elements 0 and 2 and y in 1 and 3, so the centre is
// the mean of each pair.
void TouchLayoutPlayCentre(const Json& c, double& x, double& y) {
    x = (c["screen"][0].get<double>() + c["screen"][2].get<double>()) / 2;
    y = (c["screen"][1].get<double>() + c["screen"][3].get<double>()) / 2;
}

}  // namespace

TEST(TouchLayoutPlay, EditedByPointerSavedExportedAndImportedIntoAFreshFolder) {
    const std::string dir = GameProcess::TempDir("touch_layout");
    std::string text;
    Json edited;
    {
        GameProcess game({"--scene", "Island", "--seed", "3"}, dir);
        ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "layout"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 30}});
        // The untouched layout. It supplies the positions to grab and is what the edited values
        // are compared with.
        const Json before = game.Op({{"op", "layout"}, {"action", "list"}});
        ASSERT_EQ(before["current"], "Default");
        for (const char* id :
             {"stick", "act", "attack", "jump", "quickbar", "craft", "pause", "map", "minimap"})
            EXPECT_TRUE(TouchLayoutPlayControl(before, id)["present"].get<bool>()) << id;

        // Into the editor the way a player goes: pause, then "Edit layout".
        TouchLayoutPointer finger{game};
        finger.TapButton("GameplayUI/PlayerUI/PauseButton");
        game.Op({{"op", "step"}, {"frames", 20}});
        finger.TapButton("PausePanel_New/EditLayout");
        game.Op({{"op", "step"}, {"frames", 40}});  // the pause panel slides away
        // Makes sure that the editor is open before anything is dragged; otherwise the same moves
        // would play the game.
        ASSERT_TRUE(TouchLayoutPlayButton(game, "TouchLayoutEditor/Bar/Done").contains("screen"));

        double x, y;
        // The stick, dragged up and right.
        TouchLayoutPlayCentre(TouchLayoutPlayControl(before, "stick"), x, y);
        // y grows upwards here, so +60 lifts the stick. Its place is stored as an offset from the
        // default, which is why 120 and 60 are expected again below.
        finger.Drag(x, y, x + 120, y + 60);
        // The act button: tapped to pick it, then its corner dragged outwards.
        TouchLayoutPlayCentre(TouchLayoutPlayControl(before, "act"), x, y);
        finger.Press(x, y, true);
        finger.Press(x, y, false);
        // The act button has only been picked and not changed, so its old rectangle still holds.
        const Json act = TouchLayoutPlayControl(before, "act");
        const double cx = act["screen"][2].get<double>(), cy = act["screen"][3].get<double>();
        // Grabs 4 inside the upper right corner, to hit it and not the space beside it, and pulls
        // 8 across and 20 up.
        finger.Drag(cx - 4, cy - 4, cx + 4, cy + 16);
        // The map button, picked and hidden from the bar.
        TouchLayoutPlayCentre(TouchLayoutPlayControl(before, "map"), x, y);
        finger.Press(x, y, true);
        finger.Press(x, y, false);
        // Hide works on the control picked last, so the tap on the map button has to come first.
        finger.TapButton("TouchLayoutEditor/Bar/Hide");
        // A drop on another control is refused and the stick stays where it was.
        const Json mid = game.Op({{"op", "layout"}, {"action", "list"}});
        const Json quickbar = TouchLayoutPlayControl(before, "quickbar");
        TouchLayoutPlayCentre(TouchLayoutPlayControl(mid, "stick"), x, y);
        // The target lies on the quickbar, in the middle of its width and 20 above its lower edge.
        // The stick is grabbed at its place in the newer list, since it has moved since the first.
        finger.Drag(x, y, (quickbar["screen"][0].get<double>() + quickbar["screen"][2].get<double>()) / 2,
                    quickbar["screen"][1].get<double>() + 20);
        const Json after_refusal = game.Op({{"op", "layout"}, {"action", "list"}});
        // Compared exactly with the list taken before the drop: a refused move must not leave even
        // a small shift.
        EXPECT_EQ(TouchLayoutPlayControl(after_refusal, "stick")["x"],
                  TouchLayoutPlayControl(mid, "stick")["x"]);
        EXPECT_EQ(TouchLayoutPlayControl(after_refusal, "stick")["y"],
                  TouchLayoutPlayControl(mid, "stick")["y"]);
        // Kept as a second layout, and the editor closed.
        finger.TapButton("TouchLayoutEditor/Bar/SaveNew");
        finger.TapButton("TouchLayoutEditor/Bar/Done");
        game.Op({{"op", "step"}, {"frames", 5}});

        edited = game.Op({{"op", "layout"}, {"action", "list"}});
        ASSERT_EQ(edited["layouts"].size(), 2u) << edited.dump();
        EXPECT_EQ(edited["current"], "Layout 2");
        EXPECT_FALSE(edited["editing"].get<bool>());
        const Json stick = TouchLayoutPlayControl(edited, "stick");
        // The few units of slack allow for rounding on the way from pointer to layout.
        EXPECT_NEAR(stick["x"].get<double>(), 120, 3);
        EXPECT_NEAR(stick["y"].get<double>(), 60, 3);
        // The offset alone could be stored without being applied, so the drawn rectangle must have
        // moved by 120 as well.
        EXPECT_NEAR(stick["screen"][0].get<double>(),
                    TouchLayoutPlayControl(before, "stick")["screen"][0].get<double>() + 120, 3);
        // The exact scale depends on how the pull is turned into a size, so only clear growth is
        // asked for. The upper edge was pulled by up to 20 and has to have risen by more than 5.
        EXPECT_GT(TouchLayoutPlayControl(edited, "act")["scale"].get<double>(), 1.05);
        EXPECT_GT(TouchLayoutPlayControl(edited, "act")["screen"][3].get<double>(), cy + 5);
        EXPECT_TRUE(TouchLayoutPlayControl(edited, "map")["hidden"].get<bool>());
        // The hidden map button is gone from what the player can press.
        const Json ui = game.Op({{"op", "ui"}});
        for (const Json& p : ui["panels"])
            for (const Json& b : p["buttons"]) EXPECT_NE(b["path"], "GameplayUI/PlayerUI/Minimap/MapButton");
        // The act button still acts: a tap on it is what the key does.
        TouchLayoutPlayCentre(TouchLayoutPlayControl(edited, "act"), x, y);
        EXPECT_EQ(game.Op({{"op", "tap"}, {"x", x}, {"y", y}})["ok"], true);

        const Json exported = game.Op({{"op", "layout"}, {"action", "export"}, {"name", "Layout 2"}});
        ASSERT_EQ(exported["ok"], true);
        text = exported["text"].get<std::string>();
        // Keeps the text form of a whole layout short, under 200 characters.
        EXPECT_LT(text.size(), 200u) << text;
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }

    // A fresh data folder takes the text and shows the same layout.
    const std::string fresh = GameProcess::TempDir("touch_layout_fresh");
    GameProcess game({"--scene", "Island", "--seed", "3"}, fresh);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "layout"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});
    // The import also has to make the layout current, as the list read next is expected to show
    // without a separate request to choose it.
    const Json imported =
        game.Op({{"op", "layout"}, {"action", "import"}, {"text", text}, {"name", "Layout 2"}});
    ASSERT_EQ(imported["ok"], true) << imported.dump();
    game.Op({{"op", "step"}, {"frames", 2}});
    const Json same = game.Op({{"op", "layout"}, {"action", "list"}});
    EXPECT_EQ(same["current"], "Layout 2");
    for (const Json& c : edited["controls"]) {
        const Json o = TouchLayoutPlayControl(same, c["control"]);
        // Compared without tolerance, so the text must carry the values without loss. The screen
        // rectangles can match as well because both games run with the same arguments.
        for (const char* f : {"x", "y", "scale", "hidden", "opacity", "screen"})
            EXPECT_EQ(o[f], c[f]) << c.dump();
    }

    // Damaged texts are refused with a message and change nothing.
    std::string flipped = text;
    // Picks a letter that differs from the one already there, so the text is sure to change, and
    // by one character only. Position 10 lies behind the four characters of the prefix.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    // In turn: the end cut off, another prefix, no layout text at all, one changed character, and
    // the KL1 prefix with nothing but equals signs behind it.
    const std::string damaged[] = {text.substr(0, text.size() - 3), "KL9:" + text.substr(4), "hello", flipped,
                                   "KL1:" + std::string(40, '=')};
    for (const std::string& bad : damaged) {
        const Json r = game.Op({{"op", "layout"}, {"action", "import"}, {"text", bad}, {"name", "Broken"}});
        EXPECT_EQ(r["ok"], false) << bad;
        // A reply without an error field counts as an empty message and fails here too.
        EXPECT_FALSE(r.value("error", "").empty());
        const Json now = game.Op({{"op", "layout"}, {"action", "list"}});
        // The layout list must not have gained "Broken", and the controls in use must be those of
        // the good import.
        EXPECT_EQ(now["layouts"], same["layouts"]) << bad;
        EXPECT_EQ(now["controls"], same["controls"]) << bad;
    }
    // So is a layout that puts a control off the screen, naming it.
    const Json off = game.Op({{"op", "layout"}, {"action", "move"}, {"control", "craft"}, {"x", 400}});
    EXPECT_EQ(off["ok"], false);
    EXPECT_NE(off.value("error", "").find("craft"), std::string::npos) << off.dump();
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

// The editor and the edited HUD as drawn, in both languages, on a 16:9 and a 20:9 screen, at the
// largest reading size: every control is on screen and no text of the editor runs out of its box.
TEST(TouchLayoutWindow, EditorAndEditedHudInBothLanguagesOnWideScreensAtTheLargestTextSize) {
    // A real window is opened here, which needs an X display, so without one the test is skipped
    // and not failed.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string dir = GameProcess::TempDir("touch_layout_window");
    const char* keep = std::getenv("KESTROW_SHOT_DIR");  // to look at them afterwards
    const std::string shots = keep ? keep : dir;
    // Written before the game starts so that it is read at start. The temporary stream closes the
    // file at the end of the statement.
    std::ofstream(dir + "/settings.json") << R"({"text_size": {"i": 2}})";
    // The fixed step is a sixtieth of a second, so a number of frames means the same stretch of
    // game time on a slow machine as on a fast one.
    GameProcess game({GameProcess::kWindow, "--scene", "Island", "--fixed-dt", "0.0166667", "--lang", "en"},
                     dir);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "layout"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 30}});
    // The same kinds of edit as in the pointer test, made by request: a moved stick, a larger act
    // button and a hidden map button.
    ASSERT_EQ(
        game.Op({{"op", "layout"}, {"action", "move"}, {"control", "stick"}, {"x", 120}, {"y", 60}})["ok"],
        true);
    ASSERT_EQ(game.Op({{"op", "layout"}, {"action", "move"}, {"control", "act"}, {"scale", 1.2}})["ok"],
              true);
    ASSERT_EQ(game.Op({{"op", "layout"}, {"action", "move"}, {"control", "map"}, {"hidden", true}})["ok"],
              true);
    ASSERT_EQ(game.Op({{"op", "layout"}, {"action", "save"}, {"name", "Mine"}})["ok"], true);
    TouchLayoutPointer finger{game};
    struct Screen {
        const char* name;
        int w, h;
    };
    // Both have a height of 720 and only the width grows, 1280 to 1600, so controls held to the
    // right edge have to follow it. The window is resized in the running game.
    for (const Screen screen : {Screen{"16x9", 1280, 720}, Screen{"20x9", 1600, 720}}) {
        const Json w = game.Op({{"op", "window"}, {"width", screen.w}, {"height", screen.h}});
        ASSERT_EQ(w["ok"], true) << w.dump();
        game.Op({{"op", "step"}, {"frames", 10}});
        for (const char* lang : {"en", "zh"}) {
            // Names the case in messages and file names, for example 16x9_en, so the four rounds
            // do not overwrite each other's pictures.
            const std::string where = std::string(screen.name) + "_" + lang;
            game.Op({{"op", "language"}, {"lang", lang}});
            game.Op({{"op", "step"}, {"frames", 5}});
            const Json hud = game.Op({{"op", "layout"}, {"action", "list"}});
            for (const Json& c : hud["controls"]) {
                // A hidden control is not drawn, so its place does not matter.
                if (c["hidden"].get<bool>()) continue;
                const Json& r = c["screen"];
                EXPECT_GE(r[0].get<double>(), 0) << c.dump() << " " << where;
                // Half a pixel is allowed for a control that ends right at the edge and is rounded
                // over it.
                EXPECT_LE(r[2].get<double>(), screen.w + 0.5) << c.dump() << " " << where;
            }
            EXPECT_EQ(game.Op({{"op", "screenshot"}, {"file", shots + "/hud_" + where + ".png"}})["ok"],
                      true);
            finger.TapButton("GameplayUI/PlayerUI/PauseButton");
            game.Op({{"op", "step"}, {"frames", 30}});
            finger.TapButton("PausePanel_New/EditLayout");
            game.Op({{"op", "step"}, {"frames", 40}});  // the pause panel slides away
            const Json ui = game.Op({{"op", "ui"}});
            int editor_texts = 0;
            for (const Json& t : ui["texts"]) {
                const std::string path = t["path"].get<std::string>();
                // rfind from position 0 finds only a match at the very start, so this keeps the
                // texts whose path begins with the editor's name.
                if (path.rfind("TouchLayoutEditor", 0) != 0) continue;
                ++editor_texts;
                EXPECT_FALSE(t.value("overflow", false)) << path << " \"" << t["text"] << "\" at " << where;
            }
            // Without a lower bound the loop would pass when the editor never opened, having
            // looked at no text at all.
            EXPECT_GE(editor_texts, 10) << where;
            EXPECT_EQ(game.Op({{"op", "screenshot"}, {"file", shots + "/editor_" + where + ".png"}})["ok"],
                      true);
            // Leaves the editor without keeping anything, so the next round finds the same layout
            // and can reach the pause button again.
            finger.TapButton("TouchLayoutEditor/Bar/Cancel");
            game.Op({{"op", "step"}, {"frames", 10}});
        }
    }
    game.Op({{"op", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
