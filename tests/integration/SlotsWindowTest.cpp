// The action menu and the slot panels through a real window (run under Xvfb): a right click on a
// berry bush opens its menu beside it and a tap on the entry runs it; a stack dragged from the
// inventory bar onto the hand slot is equipped, and one dragged onto the ground lies where it
// was let go.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "Screenshot.h"

using kestrow_test::GameProcess;
using kestrow_test::Shot;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The game with a window, talked to line by line (the shared helper always runs headless).
class WindowGame {
public:
    WindowGame(const std::string& content, const std::string& data) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> argv{GameProcess::Binary(),
                                      "--control",
                                      "-",
                                      "--fixed-dt",
                                      "0.0166667",
                                      "--seed",
                                      "5",
                                      "--scene",
                                      "Island",
                                      "--lang",
                                      "en",
                                      "--data-dir",
                                      data,
                                      "--content",
                                      content};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> cargv;
            for (auto& a : argv) cargv.push_back(a.data());
            cargv.push_back(nullptr);
            ::execv(cargv[0], cargv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~WindowGame() {
        ::close(in_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    Json Op(const Json& request) {
        std::string l = request.dump() + "\n";
        if (::write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
            throw std::runtime_error("closed");
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                Json reply = Json::parse(buffer_.substr(0, nl));
                buffer_.erase(0, nl + 1);
                return reply;
            }
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no reply to " + l);
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char buf[65536];
            ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) throw std::runtime_error("game exited before replying to " + l);
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }
    void Step(int frames) { Op({{"op", "step"}, {"frames", frames}}); }
    void Pointer(double x, double y, int button, std::optional<bool> down = std::nullopt) {
        Json j{{"op", "pointer"}, {"x", x}, {"y", y}, {"button", button}};
        if (down) j["down"] = *down;
        Op(j);
        Step(1);
    }

private:
    int pid_ = -1, in_ = -1, out_ = -1;
    std::string buffer_;
};

double SlotsWindowTestDist(const Json& a, const Json& b) {
    double d = 0;
    for (int i : {0, 2}) d += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(d);
}

const Json* SlotsWindowTestInventory(const Json& state, const std::string& uid) {
    for (const Json& inv : state["inventories"])
        if (inv["uid"] == uid) return &inv;
    return nullptr;
}

int SlotsWindowTestSlotOf(const Json& state, const std::string& uid, const std::string& item) {
    if (const Json* inv = SlotsWindowTestInventory(state, uid))
        for (const Json& s : (*inv)["items"])
            if (s["item_id"] == item) return s["slot"].get<int>();
    return -1;
}

const Json* SlotsWindowTestFind(const Json& found, const std::string& name) {
    for (const Json& o : found["objects"])
        if (o["name"] == name || o["id"] == name) return &o;
    return nullptr;
}

bool MenuShows(const Json& ui) {
    for (const Json& p : ui["panels"])
        if (p["canvas"] == "ActionSelector" && p["name"] == "Menu") return p["visible"].get<bool>();
    return false;
}

bool MenuBlue(int r, int g, int b) {
    return std::abs(r - 23) < 14 && std::abs(g - 58) < 14 && std::abs(b - 87) < 14;
}

// The inventory bar and the equipment row as the canvas template lays them out at 1280 x 720.
double BarSlotX(int slot) { return 176 + 62.0 * slot; }
constexpr double kBarY = 42, kHandX = 454, kHandY = 674;

}  // namespace

TEST(SlotsWindow, RightClickMenuOnABushAndDragsToEquipmentAndGround) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string dir = GameProcess::TempDir("slots_window");
    // The shipped content with one plain action on the wild berry bushes, so the menu has an
    // entry whatever the island's own objects offer (a bush: low, so nothing hides it).
    const std::string content = dir + "/content";
    fs::copy(std::string(KESTROW_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
    std::ofstream(content + "/data/actions/window_test.json")
        << R"([{"kind": "action", "name": "WindowTestLook", "type": "SAction", "title": "Look", "titlech": "看看"}])";
    {
        const std::string bush_file = content + "/templates/World/berry_bush_wild.json";
        Json t = Json::parse(std::ifstream(bush_file));
        for (Json& c : t["components"])
            if (c["type"] == "Selectable") c["actions"].push_back("WindowTestLook");
        std::ofstream(bush_file) << t.dump(1);
    }
    WindowGame game(content, dir);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "slots"}})["ok"], true);
    game.Step(60);

    // Pick up the axe and a stone that lie by the camp.
    Json state = game.Op({{"op", "state"}});
    Json near = game.Op({{"op", "find"}, {"near", state["player"]["position"]}, {"range", 20}});
    for (const char* id : {"axe", "stone"}) {
        const Json* item = SlotsWindowTestFind(near, id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_EQ(game.Op({{"op", "tap_world"}, {"pos", (*item)["pos"]}})["ok"], true);
        for (int i = 0; i < 30 && SlotsWindowTestSlotOf(state, "player_0", id) < 0; ++i) {
            game.Step(10);
            state = game.Op({{"op", "state"}});
        }
        ASSERT_GE(SlotsWindowTestSlotOf(state, "player_0", id), 0) << id << " was not picked up";
    }

    // Walk to the bush: using it opens its menu; a right click on the ground closes it.
    const Json* bush = SlotsWindowTestFind(near, "berry_bush_wild");
    ASSERT_NE(bush, nullptr);
    const Json bush_pos = (*bush)["pos"];
    Json tap = game.Op({{"op", "tap_world"}, {"pos", bush_pos}});
    ASSERT_EQ(tap["ok"], true);
    for (int i = 0; i < 40 && SlotsWindowTestDist(state["player"]["position"], bush_pos) > 2.6; ++i) {
        game.Step(10);
        state = game.Op({{"op", "state"}});
    }
    ASSERT_LE(SlotsWindowTestDist(state["player"]["position"], bush_pos), 2.6);
    game.Step(30);
    // Where the bush's foot is on screen now (tapping it only uses the bush again).
    const Json foot = game.Op({{"op", "tap_world"}, {"pos", bush_pos}});
    ASSERT_EQ(foot["ok"], true);
    game.Step(10);
    game.Pointer(1150, 400, 1, true);
    game.Pointer(1150, 400, 1, false);
    game.Step(30);
    const std::string before = dir + "/before.png", open = dir + "/menu.png", after = dir + "/after.png";
    ASSERT_EQ(game.Op({{"op", "screenshot"}, {"file", before}})["ok"], true);

    // A right click on the bush opens its menu. Where the model stands on screen is the
    // renderer's business: try a few points around its foot until one lands on it.
    const double tx = foot["x"].get<double>(), ty = foot["y"].get<double>();
    bool opened = false;
    for (double dy : {40.0, 20.0, 0.0, 60.0, -20.0})
        for (double dx : {0.0, -40.0, 40.0, -80.0, 80.0}) {
            if (opened) break;
            game.Pointer(tx + dx, ty + dy, 1);
            game.Pointer(tx + dx, ty + dy, 1, true);
            game.Pointer(tx + dx, ty + dy, 1, false);
            game.Step(5);
            opened = MenuShows(game.Op({{"op", "ui"}}));
        }
    ASSERT_TRUE(opened) << "no right click around the bush opened its menu";
    game.Step(30);
    ASSERT_EQ(game.Op({{"op", "screenshot"}, {"file", open}})["ok"], true);
    const Json ui = game.Op({{"op", "ui"}});
    bool look = false;
    for (const Json& t : ui["texts"]) look = look || t["text"] == "Look";
    EXPECT_TRUE(look) << "the entry is listed";

    // A tap on the entry runs it and closes the menu.
    ASSERT_EQ(game.Op({{"op", "click"}, {"path", "Menu/Button0"}})["ok"], true);
    game.Step(40);
    EXPECT_FALSE(MenuShows(game.Op({{"op", "ui"}})));
    ASSERT_EQ(game.Op({{"op", "screenshot"}, {"file", after}})["ok"], true);

    Shot b, m, a;
    ASSERT_TRUE(b.Load(before) && m.Load(open) && a.Load(after));
    const double none = b.Fraction(0, 0, 1280, 720, MenuBlue), shown = m.Fraction(0, 0, 1280, 720, MenuBlue),
                 gone = a.Fraction(0, 0, 1280, 720, MenuBlue);
    // The island has a little of the menu's blue of its own: the menu adds a button's worth.
    EXPECT_GT(shown - none, 0.004) << "the menu is drawn";
    EXPECT_GT(shown - gone, 0.004) << "the menu closes once its entry ran";

    // Drag the axe from its cell onto the hand slot.
    state = game.Op({{"op", "state"}});
    const int axe = SlotsWindowTestSlotOf(state, "player_0", "axe");
    ASSERT_GE(axe, 0);
    game.Pointer(BarSlotX(axe), kBarY, 0, true);
    for (int k = 1; k <= 10; ++k)
        game.Pointer(BarSlotX(axe) + (kHandX - BarSlotX(axe)) * k / 10, kBarY + (kHandY - kBarY) * k / 10, 0);
    game.Pointer(kHandX, kHandY, 0, false);
    game.Step(10);
    state = game.Op({{"op", "state"}});
    EXPECT_EQ(SlotsWindowTestSlotOf(state, "player_0", "axe"), -1);
    EXPECT_EQ(SlotsWindowTestSlotOf(state, "player_equip_0", "axe"), 10) << "equipped in the hand";

    // Drag the stone onto open ground and let it go there.
    const int stone = SlotsWindowTestSlotOf(state, "player_0", "stone");
    ASSERT_GE(stone, 0);
    std::string stone_uid;
    if (const Json* inv = SlotsWindowTestInventory(state, "player_0"))
        for (const Json& s : (*inv)["items"])
            if (s["slot"] == stone) stone_uid = s["uid"];
    const double gx = 820, gy = 300;
    game.Pointer(BarSlotX(stone), kBarY, 0, true);
    for (int k = 1; k <= 10; ++k)
        game.Pointer(BarSlotX(stone) + (gx - BarSlotX(stone)) * k / 10, kBarY + (gy - kBarY) * k / 10, 0);
    game.Pointer(gx, gy, 0, false);
    game.Step(10);
    state = game.Op({{"op", "state"}});
    EXPECT_EQ(SlotsWindowTestSlotOf(state, "player_0", "stone"), -1);
    Json dropped =
        game.Op({{"op", "find"}, {"near", state["player"]["position"]}, {"range", 30}, {"id", "stone"}});
    // The stack keeps its uid on the ground; other stones lie about the island.
    Json ours;
    for (const Json& o : dropped["objects"])
        if (o["uid"] == stone_uid) ours = o;
    ASSERT_FALSE(ours.is_null()) << dropped.dump();
    // Where it lies is where the pointer let go: seen from the same camera, the same pixel.
    Json seen = game.Op({{"op", "tap_world"}, {"pos", ours["pos"]}});
    ASSERT_EQ(seen["ok"], true);
    EXPECT_NEAR(seen["x"].get<double>(), gx, 25);
    EXPECT_NEAR(seen["y"].get<double>(), gy, 50) << "the stack rests on the ground under the pointer";
    game.Op({{"op", "quit"}});
}
