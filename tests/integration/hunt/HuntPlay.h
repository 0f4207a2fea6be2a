#pragma once
// What the hunting scenarios share: a saved start with materials and a spot, finding things by
// name or uid, and walking by the on-screen stick.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/GameProcess.h"

namespace kestrow_test {

struct HuntPlayStack {
    std::string id;
    int quantity = 1;
    double durability = 0;
};

inline nlohmann::json HuntPlayOk(GameProcess& game, const nlohmann::json& request, double timeout_s = 60) {
    nlohmann::json r = game.Op(request, timeout_s);
    EXPECT_EQ(r["ok"], true) << request.dump() << " -> " << r.dump();
    return r;
}

inline int HuntPlayCount(const nlohmann::json& state, const std::string& id) {
    int n = 0;
    for (auto& inv : state["inventories"])
        if (inv["uid"] == "player_0")
            for (auto& it : inv["items"])
                if (it["item_id"] == id) n += it["quantity"].get<int>();
    return n;
}

inline double HuntPlayFlat(const nlohmann::json& a, const nlohmann::json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

// Every object by that name within range of near, nearest first.
inline std::vector<nlohmann::json> HuntPlayNamed(GameProcess& game, const nlohmann::json& near, double range,
                                                 const std::string& name) {
    std::vector<nlohmann::json> out;
    nlohmann::json found = game.Op({{"op", "find"}, {"near", near}, {"range", range}});
    for (auto& o : found["objects"])
        if (o["name"] == name) out.push_back(o);
    return out;
}

// The object with that uid within range of near, or null when it is gone (or asleep).
inline nlohmann::json HuntPlayByUid(GameProcess& game, const nlohmann::json& near, double range,
                                    const std::string& uid) {
    nlohmann::json found = game.Op({{"op", "find"}, {"near", near}, {"range", range}});
    for (auto& o : found["objects"])
        if (o["uid"] == uid) return o;
    return nlohmann::json();
}

// A new game on the island saved, then given these stacks and this spot through the save tool,
// and loaded in a fresh process (with a window when asked, at a fixed frame time).
inline std::unique_ptr<GameProcess> HuntPlayStart(const std::string& data,
                                                  const std::vector<HuntPlayStack>& stacks,
                                                  const nlohmann::json& pos,
                                                  const std::function<void(nlohmann::json&)>& more = {},
                                                  bool window = false) {
    {
        GameProcess game({"--seed", "3", "--scene", "Island"}, data);
        EXPECT_EQ(game.Op({{"op", "new_game"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "step"}, {"frames", 5}});
        EXPECT_EQ(game.Op({{"op", "save"}, {"slot", "start"}})["ok"], true);
        game.Op({{"op", "quit"}});
        EXPECT_EQ(game.Wait(), 0);
    }
    const std::string tool = std::string(KESTROW_BINARY_DIR) + "/apps/kestrow-save/kestrow-save";
    const std::string json = data + "/play.json";
    EXPECT_EQ(std::system(("'" + tool + "' dump '" + data + "/start.kestrow' > '" + json + "'").c_str()), 0);
    nlohmann::json save;
    std::ifstream(json) >> save;
    nlohmann::json& items = save["inventories"]["player_0"]["items"];
    for (size_t i = 0; i < stacks.size(); ++i)
        items[std::to_string(i)] = {{"item_id", stacks[i].id},
                                    {"quantity", stacks[i].quantity},
                                    {"durability", stacks[i].durability},
                                    {"uid", ""}};
    save["player_characters"]["0"]["position"] = {{"x", pos[0]}, {"y", pos[1]}, {"z", pos[2]}};
    if (more) more(save);
    std::ofstream(json) << save.dump();
    EXPECT_EQ(std::system(("'" + tool + "' build '" + json + "' '" + data + "/play.kestrow'").c_str()), 0);

    std::vector<std::string> args{"--seed", "3", "--scene", "Island"};
    if (window) args.insert(args.begin(), {GameProcess::kWindow, "--fixed-dt", "0.0166667"});
    auto game = std::make_unique<GameProcess>(args, data);
    EXPECT_EQ(game->Op({{"op", "load"}, {"slot", "play"}})["ok"], true);
    game->Op({{"op", "step"}, {"frames", 60}});  // on the ground
    return game;
}

// Walks by the on-screen stick toward a point (the camera looks north) until within 1 unit.
inline void HuntPlayWalkTo(GameProcess& game, double x, double z) {
    for (int i = 0; i < 20; ++i) {
        nlohmann::json p = game.Op({{"op", "state"}})["player"]["position"];
        double dx = x - p[0].get<double>(), dz = z - p[2].get<double>();
        double d = std::hypot(dx, dz);
        if (d < 1) return;
        int frames = static_cast<int>(std::min(60.0, d / 3.4 * 60));
        game.Op({{"op", "joystick"}, {"dir", {dx / d, dz / d}}, {"frames", std::max(frames, 2)}});
    }
}

inline void HuntPlayWaitFree(GameProcess& game) {
    game.WaitFor(600, [](const nlohmann::json& s) { return !s["player"]["busy"]; });
}

inline void HuntPlayQuit(std::unique_ptr<GameProcess>& game) {
    game->Op({{"op", "quit"}});
    EXPECT_EQ(game->Wait(), 0);
}

}  // namespace kestrow_test
