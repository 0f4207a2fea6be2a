// The island as authored: its navigation mesh is baked when the scene starts, paths go round
// rocks, and the player is kept out of deep water until he can swim.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterSwim.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/gen/IslandNavigation.h"
#include "kestrow/world/gen/IslandTerrain.h"

using engine::Vec3;
using Kestrow::IslandNavigation;
using Kestrow::IslandTerrain;
using Kestrow::PlayerCharacter;

namespace {

constexpr float kIslandNavigationTestDt = 1.0f / 60.0f;

float Horizontal(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Horizontal distance from p to the segment ab.
float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    float abx = b.x - a.x, abz = b.z - a.z;
    float len2 = abx * abx + abz * abz;
    // Projects p onto the line as a fraction of ab, held between 0 and 1 so the nearest point
    // stays on the segment. With a at x = -5, b at x = 5 and p at x = 0, z = 1, it is 50 / 100 =
    // 0.5 and the distance is 1. When a and b coincide, it is 0 and the distance is that to a.
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * abx + (p.z - a.z) * abz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + abx * t), p.z - (a.z + abz * t));
}

// Runs on the shipped content and the real Island scene, so a change to the terrain, the rocks or
// the templates can alter the results.
class IslandNavigationTest : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        engine::World::ResetForTests();
        engine::SceneManager::Reset();
        engine::Log::Clear();
        engine::Random::InitState(7);
        std::string content = std::string(KESTROW_SOURCE_DIR) + "/content";
        folder_ = fs::temp_directory_path() / ("kestrow_islandnav_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // Settings and saves go to a temporary folder, so a run leaves the player's own files
        // alone.
        engine::Settings::Open((folder_ / "settings.json").string());
        engine::TemplateLibrary::SetRoot(content + "/templates");
        engine::SceneManager::SetRoot(content + "/scenes");
        Kestrow::GameSetup::Configure(content, folder_.string());
        Kestrow::TheData::LoadAll("");
        Kestrow::PlayerData::NewGame("islandnav");
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Island"));
        // Gives the scene a few frames to start and bake its mesh before the pointers are fetched.
        // They belong to the scene and are invalid once TearDown has destroyed it.
        for (int i = 0; i < 5; ++i) engine::World::RunFrame(kIslandNavigationTestDt);
        nav_ = IslandNavigation::Main();
        terrain_ = IslandTerrain::Main();
        player_ = PlayerCharacter::GetFirst();
        ASSERT_NE(nav_, nullptr);
        ASSERT_NE(terrain_, nullptr);
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        engine::World::DestroyAll(true);
        engine::World::ResetForTests();
        std::filesystem::remove_all(folder_);
    }
    Vec3 Ground(float x, float z) const { return {x, terrain_->HeightAt(x, z), z}; }
    // Depth is negative above the water, so this asks for ground at least 0.3 higher than the
    // surface and leaves out the shoreline.
    bool Dry(const Vec3& p) const { return nav_->WaterDepth(p.x, p.z) < -0.3f; }

    std::filesystem::path folder_;
    IslandNavigation* nav_ = nullptr;
    IslandTerrain* terrain_ = nullptr;
    PlayerCharacter* player_ = nullptr;
};

TEST_F(IslandNavigationTest, MeshBakedAtStartGivesCompletePathsRoundRocksAndNoneIntoTheSea) {
    EXPECT_TRUE(nav_->LastBake().ok) << nav_->LastBake().message;
    EXPECT_TRUE(engine::Navigation::Mesh().IsBaked());
    EXPECT_GT(nav_->LastBake().tiles, 1);
    EXPECT_TRUE(player_->use_navmesh);  // the template turns paths on
    EXPECT_EQ(IslandNavigation::Main(), nav_);

    // Far apart on land: from the player's start in the south to the northern hill's foot.
    Vec3 from = player_->GetPosition();
    Vec3 to = Ground(-10, 40);
    ASSERT_TRUE(Dry(from) && Dry(to));
    engine::NavPath far = engine::Navigation::CalculatePath(from, to);
    EXPECT_TRUE(far.Complete());
    ASSERT_GE(far.corners.size(), 2u);
    EXPECT_LT(Horizontal(far.corners.back(), to), 0.5f);

    // Across a rock on dry land: the straight line runs into it, the path goes round.
    int rocks_tried = 0;
    for (engine::BoxCollider* box : engine::Object::FindObjectsOfType<engine::BoxCollider>()) {
        if (box->GetObject()->name != "rock") continue;
        Vec3 rock = box->GetTransform().Position();
        Vec3 a = Ground(rock.x - 5, rock.z), b = Ground(rock.x + 5, rock.z);
        // Rocks near water or on a slope are skipped, since there a detour could have other
        // reasons than the rock.
        if (!Dry(a) || !Dry(b) || std::abs(a.y - b.y) > 1.5f) continue;
        // The ray starts 5 units before the rock and is 10 long, so it covers the same stretch as
        // the straight way from a to b.
        Vec3 probe{a.x, rock.y + 0.4f, a.z};
        auto hit = engine::Physics::Raycast(probe, {1, 0, 0}, 10);
        if (!hit || hit->GetObject() != box->GetObject()) continue;  // something else in the way
        ++rocks_tried;
        engine::NavPath round = engine::Navigation::CalculatePath(a, b);
        ASSERT_TRUE(round.Complete()) << "rock at " << rock.x << ", " << rock.z;
        // A straight path has just two corners, its start and its end, so a third proves a bend.
        ASSERT_GE(round.corners.size(), 3u) << "a straight path through the rock";
        float nearest = 1e9f;
        // Corners alone could be far from the rock while a leg between them crosses it, so each
        // leg is measured.
        for (size_t i = 0; i + 1 < round.corners.size(); ++i)
            nearest = std::min(nearest, SegmentDistance(rock, round.corners[i], round.corners[i + 1]));
        EXPECT_GT(nearest, 0.65f) << "the path cuts through the rock at " << rock.x << ", " << rock.z;
        if (rocks_tried == 3) break;
    }
    // Without this the test would pass when every rock had been skipped.
    EXPECT_GT(rocks_tried, 0) << "no rock on open land to walk round";

    // Out to sea: no complete path, and what there is ends on land.
    Vec3 sea{0, 0, -120};
    engine::NavPath out = engine::Navigation::CalculatePath(from, sea);
    EXPECT_FALSE(out.Complete());
    // A path toward the sea may still have corners, but each must lie where the player can wade.
    for (const Vec3& c : out.corners) EXPECT_LE(nav_->WaterDepth(c.x, c.z), nav_->wade_depth);
}

TEST_F(IslandNavigationTest, PlayerSwimsIntoTheLakeButNotOutIntoTheOpenSea) {
    struct Case {
        const char* name;
        bool use_navmesh;
        Vec3 target;
        bool reaches;  // the target itself, swimming
    };
    // The lake's centre is a point on the map, so its y is the z of the world.
    const Vec3 lake{terrain_->lake_center.x, 0, terrain_->lake_center.y};
    const Case cases[] = {
        {"straight into the sea", false, {0, 0, -140}, false},
        {"by path into the sea", true, {0, 0, -140}, false},
        {"straight into the lake", false, lake, true},
    };
    Kestrow::PlayerCharacterSwim* swim = player_->Swimming();
    ASSERT_NE(swim, nullptr);
    const float threshold = swim->swim_depth_max;
    Vec3 start = player_->GetPosition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player_->StopMove();
        player_->GetTransform().SetPosition(start);
        // Lets the player settle at the start again, since the case before left him elsewhere,
        // perhaps swimming.
        for (int i = 0; i < 10; ++i) engine::World::RunFrame(kIslandNavigationTestDt);
        player_->use_navmesh = c.use_navmesh;
        // Starts far below any real depth, because dry ground gives negative values that must
        // count too.
        float deepest = -100;
        // Thirty seconds of play, or 1800 frames, with the order to move given anew once a second.
        for (int i = 0; i < 60 * 30; ++i) {
            if (i % 60 == 0) player_->MoveTo(c.target);  // keeps pressing on after a stop
            engine::World::RunFrame(kIslandNavigationTestDt);
            Vec3 p = player_->GetPosition();
            deepest = std::max(deepest, nav_->WaterDepth(p.x, p.z));
        }
        Vec3 end = player_->GetPosition();
        // The deepest point of the whole way counts, not just the last, so a short trip into deep
        // water and back would fail as well.
        EXPECT_LE(deepest, threshold) << "swam out to " << end.x << ", " << end.z;
        // Being at least 5 units nearer shows that he really set out; a player who never moved
        // would pass the depth check.
        EXPECT_LT(Horizontal(end, c.target), Horizontal(start, c.target) - 5);
        if (c.reaches) {
            EXPECT_LT(Horizontal(end, c.target), 1.5f);
            EXPECT_TRUE(player_->IsSwimming());
            // Afloat at swim depth, not walking on the bottom.
            float level = nav_->WaterLevel(end.x, end.z);
            EXPECT_NEAR(end.y, level - swim->float_depth, 0.25f);
        }
    }
}

}  // namespace
