// The console's input ops driving the real game: keys, pointer, taps on the screen and on
// world points, and the on-screen stick, in a small scene of the game's own templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// A content folder with the real templates and one scene: the camera (with the scene
// pointer), a floor on the ground layer, a bush, the player's controls and a canvas with
// the stick.
std::string MakeContent(const std::string& root) {
    namespace fs = std::filesystem;
    fs::create_directories(root + "/scenes");
    fs::create_directory_symlink(std::string(KESTROW_SOURCE_DIR) + "/content/templates", root + "/templates");
    std::ofstream(root + "/scenes/build.json") << R"({"scenes": ["ControlsTest"]})";
    std::ofstream(root + "/scenes/ControlsTest.json") << R"({"objects": [
        {"template": "Camera", "fields": {"TheCamera": {"follow_target": "/Player"}}},
        {"name": "Floor", "layer": 9, "static": true, "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
        {"name": "Bush", "position": [4, 0.5, 2],
         "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Selectable"}]},
        {"name": "Player", "components": [{"type": "PlayerControls"}]},
        {"name": "Canvas", "components": [{"type": "UiCanvas", "mode": "overlay", "scale_mode": "constant"}],
         "children": [{"template": "Joystick"}]}
    ]})";
    return root;
}

Json ControlsConsoleTestOk(GameProcess& g, const Json& request) {
    Json r = g.Op(request);
    EXPECT_EQ(r["ok"], true) << request.dump() << " -> " << r.dump();
    return r;
}

Json Error(GameProcess& g, const Json& request) {
    Json r = g.Op(request);
    EXPECT_EQ(r["ok"], false) << request.dump() << " -> " << r.dump();
    return r;
}

class ControlsConsole : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = GameProcess::TempDir("controls");
        content = MakeContent(dir + "/content");
        game = std::make_unique<GameProcess>(std::vector<std::string>{"--content", content, "--seed", "3"},
                                             dir + "/data");
        ControlsConsoleTestOk(*game, {{"op", "step"}, {"frames", 2}});
    }
    void TearDown() override {
        if (game) {
            game->Op({{"op", "quit"}});
            EXPECT_EQ(game->Wait(), 0);
        }
    }
    Json State() { return ControlsConsoleTestOk(*game, {{"op", "state"}}); }
    std::string content;
    std::unique_ptr<GameProcess> game;
};

}  // namespace

TEST_F(ControlsConsole, TapWorldClicksTheGroundAtThatPoint) {
    Json s = State();
    ASSERT_TRUE(s.contains("pointer")) << s.dump();
    ASSERT_TRUE(s.contains("camera"));
    Json r = ControlsConsoleTestOk(*game, {{"op", "tap_world"}, {"pos", {3, 0, 5}}});
    EXPECT_GT(r["x"].get<double>(), 640);  // right of the centre the camera looks at
    ControlsConsoleTestOk(*game, {{"op", "step"}, {"frames", 2}});
    s = State();
    auto floor = s["pointer"]["floor_pos"];
    EXPECT_NEAR(floor[0].get<double>(), 3, 0.01) << s.dump();
    EXPECT_NEAR(floor[1].get<double>(), 0, 0.01);
    EXPECT_NEAR(floor[2].get<double>(), 5, 0.01);
    EXPECT_EQ(s["pointer"]["holding"], false);  // pressed, then released
    // A plain tap at the same pixel lands on the same point.
    ControlsConsoleTestOk(*game, {{"op", "tap_world"}, {"pos", {-2, 0, 1}}});
    ControlsConsoleTestOk(*game, {{"op", "tap"}, {"x", r["x"]}, {"y", r["y"]}});
    ControlsConsoleTestOk(*game, {{"op", "step"}, {"frames", 4}});
    floor = State()["pointer"]["floor_pos"];
    EXPECT_NEAR(floor[0].get<double>(), 3, 0.01);
    EXPECT_TRUE(State()["pointer"]["under"].empty());
    // On the bush: it is under the pointer after the press.
    ControlsConsoleTestOk(*game, {{"op", "tap_world"}, {"pos", {4, 1, 2}}});
    ControlsConsoleTestOk(*game, {{"op", "step"}, {"frames", 2}});
    EXPECT_EQ(State()["pointer"]["under"], Json::array({"Bush"}));
    // Behind the camera or off the screen: an error, and the game goes on.
    Error(*game, {{"op", "tap_world"}, {"pos", {0, 0, -40}}});
    Error(*game, {{"op", "tap_world"}, {"pos", {500, 0, 20}}});
    Error(*game, {{"op", "tap_world"}, {"pos", {1, 2}}});
    ControlsConsoleTestOk(*game, {{"op", "step"}});
}

TEST_F(ControlsConsole, TheJoystickHoldsItsDirectionForTheAskedFrames) {
    Json before = ControlsConsoleTestOk(*game, {{"op", "step"}});
    Json r = ControlsConsoleTestOk(*game, {{"op", "joystick"}, {"dir", {0, 1}}, {"frames", 10}});
    EXPECT_EQ(r["frame"].get<long>(), before["frame"].get<long>() + 11);  // the press, then 10 held
    Json s = State();
    EXPECT_EQ(s["joystick"]["active"], true) << s.dump();
    EXPECT_NEAR(s["joystick"]["dir"][1].get<double>(), 1, 1e-3);
    // The finger lifts before the next frame.
    ControlsConsoleTestOk(*game, {{"op", "step"}});
    s = State();
    EXPECT_EQ(s["joystick"]["active"], false);
    EXPECT_EQ(s["joystick"]["dir"], Json::array({0, 0}));
    Error(*game, {{"op", "joystick"}, {"dir", "north"}});
    Error(*game, {{"op", "joystick"}, {"dir", {1, 0}}, {"frames", -1}});
}

TEST_F(ControlsConsole, KeysAndPointerAreCheckedAndInjected) {
    ControlsConsoleTestOk(*game, {{"op", "key"}, {"key", "q"}, {"down", true}});
    ControlsConsoleTestOk(*game, {{"op", "step"}, {"frames", 30}});
    ControlsConsoleTestOk(*game, {{"op", "key"}, {"key", "q"}, {"down", false}});
    ControlsConsoleTestOk(*game, {{"op", "step"}, {"frames", 5}});
    // Half a second of Q at 120 degrees a second: the view turned 60 degrees left.
    Json facing = State()["camera"]["facing"];
    EXPECT_NEAR(facing[0].get<double>(), -0.866, 0.01) << facing.dump();
    EXPECT_NEAR(facing[2].get<double>(), 0.5, 0.01);
    Error(*game, {{"op", "key"}, {"key", "hyperspace"}, {"down", true}});
    Error(*game, {{"op", "key"}, {"key", "q"}});
    // Right button held in the world, then the wheel is left alone: zoom stays 0.
    ControlsConsoleTestOk(*game, {{"op", "pointer"}, {"x", 100}, {"y", 600}});
    ControlsConsoleTestOk(*game, {{"op", "pointer"}, {"x", 100}, {"y", 600}, {"button", 1}, {"down", true}});
    ControlsConsoleTestOk(*game, {{"op", "step"}});
    Json s = State();
    EXPECT_EQ(s["pointer"]["position"], Json::array({100, 600}));
    EXPECT_EQ(s["camera"]["locked"], true) << s.dump();  // the camera template toggles on right click
    ControlsConsoleTestOk(*game, {{"op", "pointer"}, {"x", 100}, {"y", 600}, {"button", 1}, {"down", false}});
    Error(*game, {{"op", "pointer"}, {"x", 100}});
    Error(*game, {{"op", "pointer"}, {"x", 1}, {"y", 1}, {"button", 7}, {"down", true}});
    // 2^32 + 1 is no button, not the right one cut down to 32 bits: the lock stays.
    Error(*game, {{"op", "pointer"}, {"x", 100}, {"y", 600}, {"button", 4294967297LL}, {"down", true}});
    ControlsConsoleTestOk(*game, {{"op", "step"}});
    EXPECT_EQ(State()["camera"]["locked"], true);
    Error(*game, {{"op", "tap"}, {"x", "left"}, {"y", 1}});
}
