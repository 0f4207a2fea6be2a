// The body on the real island through the console: half a day of drain against the catalog's
// rates, the loss of an empty attribute, death, and a level whose bonus speeds the walk.
#include <gtest/gtest.h>

#include <fstream>

#include "GameProcess.h"

using kestrow_test::GameProcess;
using Json = nlohmann::json;

namespace {

// The shipped attribute record of that type.
Json Attribute(const std::string& type) {
    std::ifstream in(std::string(KESTROW_SOURCE_DIR) + "/content/data/attributes.json");
    Json all = Json::parse(in);
    for (const Json& a : all)
        if (a["type"] == type) return a;
    return Json();
}

Json AttributeConsoleTestPlayer(GameProcess& game) {
    Json s = game.Op({{"op", "state"}});
    EXPECT_EQ(s["ok"], true) << s.dump();
    return s["player"];
}

}  // namespace

TEST(AttributeConsole, DrainPenaltiesDeathAndLevelsOnTheIsland) {
    std::string data = GameProcess::TempDir("attributes");
    GameProcess game({"--seed", "5", "--scene", "Island"}, data);
    ASSERT_EQ(game.Op({{"op", "new_game"}, {"slot", "body"}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 3}});
    Json p = AttributeConsoleTestPlayer(game);
    for (const char* name : {"Health", "Hunger", "Thirst", "Happiness", "Energy", "Heat"})
        EXPECT_TRUE(p["attributes"].contains(name)) << name;

    // Twelve game hours: start + rate × hours, within one skipped frame's change.
    const Json hunger = Attribute("Hunger"), thirst = Attribute("Thirst"), health = Attribute("Health");
    ASSERT_TRUE(hunger.is_object() && thirst.is_object() && health.is_object());
    float hunger0 = p["attributes"]["Hunger"], thirst0 = p["attributes"]["Thirst"];
    Json skip = game.Op({{"op", "skip"}, {"hours", 12}});
    ASSERT_EQ(skip["ok"], true) << skip.dump();
    EXPECT_GT(skip["frames"].get<int>(), 0);
    p = AttributeConsoleTestPlayer(game);
    const float frame_hours = 0.005f;
    EXPECT_NEAR(p["attributes"]["Hunger"].get<float>(), hunger0 + hunger["value_per_hour"].get<float>() * 12,
                std::abs(hunger["value_per_hour"].get<float>()) * frame_hours);
    EXPECT_NEAR(p["attributes"]["Thirst"].get<float>(), thirst0 + thirst["value_per_hour"].get<float>() * 12,
                std::abs(thirst["value_per_hour"].get<float>()) * frame_hours);
    EXPECT_FALSE(p["dead"].get<bool>());

    // Experience until a level: its speed bonus shows in the walking speed.
    float speed0 = p["move_speed"];
    Json gained = game.Op({{"op", "gain_xp"}, {"track", "gathering"}, {"xp", 100}});
    ASSERT_EQ(gained["ok"], true) << gained.dump();
    EXPECT_EQ(gained["level"], 2);
    p = AttributeConsoleTestPlayer(game);
    EXPECT_EQ(p["levels"]["gathering"]["level"], 2);
    EXPECT_EQ(p["levels"]["gathering"]["xp"], 100);
    EXPECT_NEAR(p["move_speed"].get<float>(), speed0 * 1.02f, 1e-4f);
    EXPECT_EQ(game.Op({{"op", "gain_xp"}, {"track", "gathering"}, {"xp", 0}})["ok"], false);

    // Empty hunger: an hour later health moved by its own rate plus the depletion loss.
    ASSERT_EQ(game.Op({{"op", "set_attribute"}, {"name", "Health"}, {"value", 80}})["ok"], true);
    ASSERT_EQ(game.Op({{"op", "set_attribute"}, {"name", "Hunger"}, {"value", 0}})["ok"], true);
    game.Op({{"op", "skip"}, {"hours", 1}});
    p = AttributeConsoleTestPlayer(game);
    float per_hour = health["value_per_hour"].get<float>() + hunger["deplete_hp_loss"].get<float>();
    EXPECT_NEAR(p["attributes"]["Health"].get<float>(), 80 + per_hour, std::abs(per_hour) * frame_hours);
    EXPECT_NEAR(p["move_speed"].get<float>(), speed0 * 1.02f * hunger["deplete_move_mult"].get<float>(),
                1e-4f);

    EXPECT_EQ(game.Op({{"op", "set_attribute"}, {"name", "Mana"}, {"value", 1}})["ok"], false);
    EXPECT_EQ(game.Op({{"op", "set_attribute"}, {"name", "Health"}})["ok"], false);
    EXPECT_EQ(game.Op({{"op", "skip"}, {"hours", -1}})["ok"], false);

    // No health: dead on the next frame, and the clock stops two seconds later.
    ASSERT_EQ(game.Op({{"op", "set_attribute"}, {"name", "Health"}, {"value", 0}})["ok"], true);
    game.Op({{"op", "step"}, {"frames", 1}});
    EXPECT_TRUE(AttributeConsoleTestPlayer(game)["dead"].get<bool>());
    game.Op({{"op", "step"}, {"frames", 150}});
    float t0 = game.Op({{"op", "state"}})["day_time"];
    game.Op({{"op", "step"}, {"frames", 60}});
    EXPECT_FLOAT_EQ(game.Op({{"op", "state"}})["day_time"].get<float>(), t0);
    EXPECT_EQ(game.Op({{"op", "quit"}})["ok"], true);
}
