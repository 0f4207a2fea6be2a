// The generated island: the same seed gives the same world object for object, every land zone
// is reached on foot from the start, the scatter keeps its bounds, and a biome that can place
// nothing leaves the rest of the world alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/ContentCheck.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/ItemProvider.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/gen/BiomeGenerator.h"
#include "kestrow/world/gen/BiomeZone.h"
#include "kestrow/world/gen/SeaShore.h"
#include "kestrow/world/gen/Voronoi.h"
#include "kestrow/world/gen/WorldGenTool.h"
#include "kestrow/world/gen/WorldGenerator.h"
#include "tests/kestrow/GameFixture.h"

using engine::Vec3;
using namespace Kestrow;

namespace {

// One simulated frame in seconds, passed to RunFrame so that results do not depend on the speed of
// the machine.
constexpr float kWorldGeneratorTestDt = 1.0f / 60.0f;

// Holds copies and no references, so a snapshot can still be compared after the next generation
// has destroyed its objects.
struct Placed {
    std::string uid, name;
    Vec3 pos;
    engine::Quat rot;
};

// Walks the zones and their objects in the order of spawning. That order is part of the result,
// since ExpectSameWorld compares position by position. References whose object is gone are passed
// over.
std::vector<Placed> Snapshot(const WorldGenerator& gen) {
    std::vector<Placed> out;
    for (const auto& z : gen.zones)
        for (const auto& ref : z->SpawnedItems())
            if (engine::Object* o = ref.get())
                out.push_back(
                    {UniqueID::IdOf(o), o->name, o->GetTransform().Position(), o->GetTransform().Rotation()});
    return out;
}

// A different count ends the comparison at once, as the loop indexes both lists.
void ExpectSameWorld(const std::vector<Placed>& a, const std::vector<Placed>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].uid, b[i].uid) << i;
        EXPECT_EQ(a[i].name, b[i].name) << i;
        EXPECT_LT(glm::length(a[i].pos - b[i].pos), 1e-4f) << i;
        // A quaternion and its negative stand for the same rotation, so the absolute value of the
        // dot product is taken; it is 1 for equal rotations.
        EXPECT_GT(std::fabs(glm::dot(a[i].rot, b[i].rot)), 1 - 1e-6f) << i;
    }
}

// Unlike a test with a made-up catalog, this loads the shipped content and scenes, and sends
// settings and saves to a temporary folder. A test usually loads a scene, calls Generate with a
// seed and reads zones, objects and paths from the generator. Several of the systems used are
// global, so TearDown has to put them back for the next test.
class WorldGeneratorTest : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        kestrow_test::ResetGame(7);
        content_ = std::string(KESTROW_SOURCE_DIR) + "/content";
        // The process id keeps test processes that run at the same time from sharing, and
        // deleting, one folder.
        folder_ = fs::temp_directory_path() / ("kestrow_worldgen_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        engine::Settings::Open((folder_ / "settings.json").string());
        // The roots are set before LoadAll, so that the data and the templates it names are looked
        // up in the shipped content.
        engine::TemplateLibrary::SetRoot(content_ + "/templates");
        engine::SceneManager::SetRoot(content_ + "/scenes");
        GameSetup::Configure(content_, folder_.string());
        TheData::LoadAll("");
        PlayerData::NewGame("worldgen");
    }
    void TearDown() override {
        // The flag is static, and a failed ASSERT leaves a test before it can switch the scan off
        // again.
        BiomeZone::scan_placement = false;
        // The objects go before the catalog, because zones hold pointers to biome data that
        // belongs to it.
        engine::World::DestroyAll(true);
        engine::World::ResetForTests();
        CatalogStore::Reset();
        std::filesystem::remove_all(folder_);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The three
    // frames let the scene start and generate its first world. The result may be null, so callers
    // check it.
    WorldGenerator* LoadLargeMap() {
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("LargeMap"));
        for (int i = 0; i < 3; ++i) engine::World::RunFrame(kWorldGeneratorTestDt);
        return WorldGenerator::Get();
    }
    // Returns after the frame, so that a snapshot, a path or a ray taken next does not meet
    // objects of the world before.
    void Generate(WorldGenerator& gen, int seed) {
        gen.GenerateRandomWorld(seed);
        engine::World::RunFrame(kWorldGeneratorTestDt);  // the old world goes at the end of the frame
    }

    std::string content_;
    std::filesystem::path folder_;
};

// Seed 1235 is generated between the two runs of 1234, so the match at the end must come from the
// seed and not from objects or random state left by the first run.
TEST_F(WorldGeneratorTest, TheSameSeedGivesTheSameWorldAndAnotherSeedAnother) {
    WorldGenerator* gen = LoadLargeMap();
    ASSERT_NE(gen, nullptr);
    EXPECT_TRUE(gen->AreZonesGenerated());
    // The world generated at start was saved with its seed.
    EXPECT_EQ(PlayerData::Get()->world_seed, gen->seed);

    Generate(*gen, 1234);
    std::vector<Placed> first = Snapshot(*gen);
    int polygons = gen->LastBake().polygons;
    EXPECT_GT(first.size(), 100u);
    EXPECT_TRUE(gen->LastBake().ok);
    EXPECT_EQ(PlayerData::Get()->world_seed, 1234);
    for (const Placed& p : first) EXPECT_FALSE(p.uid.empty()) << p.name;

    Generate(*gen, 1235);
    std::vector<Placed> other = Snapshot(*gen);
    // The first uids are compared only when the sizes are equal; a difference in either is enough.
    EXPECT_TRUE(other.size() != first.size() || other[0].uid != first[0].uid);

    Generate(*gen, 1234);
    ExpectSameWorld(first, Snapshot(*gen));
    // The navigation mesh must come out the same too, not just the objects that are placed.
    EXPECT_EQ(gen->LastBake().polygons, polygons);
    // A beach slopes into the sea on each side; four unseen stops, 20 thick and high, stand in
    // the shallows past it, where the sand lies below the sea (the scene's at -0.6).
    ASSERT_EQ(gen->walls.size(), 4u);
    ASSERT_EQ(gen->shore.size(), 4u);
    // The stops stand kWade past the edge of the map, so the player can walk a little way into the
    // sea before being held.
    const float m = gen->map_size, stop = m + SeaShore::kWade;
    engine::Bounds east = gen->walls[0]->GetComponent<engine::BoxCollider>()->GetBounds();
    // The box is 20 thick, so its centre lies 10 beyond its inner face.
    EXPECT_NEAR(east.center.x, stop + 10, 1e-3f);
    // Longer than the map by 20 at each end, to close the corners: with a map_size of 100 it would
    // be 240.
    EXPECT_NEAR(east.Size().z, 2 * m + 40, 1e-3f);
    EXPECT_NEAR(east.Size().y, 20, 1e-3f);
    EXPECT_EQ(gen->walls[0]->GetComponent<engine::MeshRenderer>(), nullptr) << "no wall to be seen";
    engine::Bounds south = gen->walls[3]->GetComponent<engine::BoxCollider>()->GetBounds();
    EXPECT_NEAR(south.center.z, -(stop + 10), 1e-3f);
    EXPECT_NEAR(south.Size().x, 2 * stop, 1e-3f);
    EXPECT_LT(SeaShore::HeightAt(SeaShore::kWade), -0.6f) << "the stop stands in water";
    // Together with the line above, this keeps the ground at the stop between 0.6 and 1.3 below
    // zero.
    EXPECT_GT(SeaShore::HeightAt(SeaShore::kWade), -0.6f - 0.7f) << "knee-deep, not over his head";
    // The ray starts 10 above zero, 2 past the map's edge, and reaches down to -10. HeightAt takes
    // the distance from the edge, so the hit is compared with its value at 2.
    auto hit = engine::Physics::Raycast(Vec3(m + 2, 10, 0), Vec3(0, -1, 0), 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, SeaShore::HeightAt(2), 0.05f) << "the sand slopes down under the sea";
}

TEST_F(WorldGeneratorTest, EveryLandZoneIsReachedOnFootAndThePlayerStartsOnDryOpenGround) {
    WorldGenerator* gen = LoadLargeMap();
    ASSERT_NE(gen, nullptr);
    PlayerCharacter* player = PlayerCharacter::GetFirst();
    ASSERT_NE(player, nullptr);
    // A handful of different seeds, one of them negative, since a single layout could pass by
    // luck.
    for (int seed : {1, 1234, -77, 424242, 9}) {
        Generate(*gen, seed);
        Vec3 start = player->GetPosition();
        BiomeZone* home = gen->ZoneAt(start);
        ASSERT_NE(home, nullptr) << seed;
        ASSERT_NE(home->data, nullptr);
        EXPECT_TRUE(home->data->starting_zone) << seed << " " << home->data->id;
        EXPECT_FALSE(home->data->is_water) << seed;
        // Compared with the zone's own elevation because land zones need not lie at the same
        // height.
        EXPECT_NEAR(start.y, home->Elevation(), 0.2f) << seed;
        for (const auto& z : gen->zones)
            for (const auto& ref : z->SpawnedItems()) {
                Vec3 p = ref->GetTransform().Position();
                // Measured on the ground plane alone, so an object on a higher or lower zone gets
                // no extra distance from its height.
                EXPECT_GE(std::hypot(p.x - start.x, p.z - start.z), gen->start_clearance)
                    << seed << " " << ref->name;
            }
        std::vector<std::string> biomes;
        for (const auto& z : gen->zones) {
            // A lake need not be walkable, so water zones are not asked for a path.
            if (z->data->is_water) continue;
            biomes.push_back(z->data->id);
            Vec3 site = z->GetTransform().Position();
            // The path has to end on the zone's surface, so the height is taken from its elevation
            // and not from the object's position.
            site.y = z->Elevation();
            engine::NavPath path = engine::Navigation::CalculatePath(start, site);
            // Only a path that goes the whole way counts; a partial one that ends near the site
            // would mean the zone is cut off.
            EXPECT_TRUE(path.Complete())
                << "seed " << seed << ": " << z->data->id << " at " << site.x << ", " << site.z;
        }
        // The list has one entry for each land zone; the set drops repeats, so three different
        // biomes are needed and not three zones.
        EXPECT_GE(std::set<std::string>(biomes.begin(), biomes.end()).size(), 3u) << seed;
    }
}

// For each spot the test tries points on a grid around it until one is on land, within reach and
// connected to the start.
TEST_F(WorldGeneratorTest, EveryFishingSpotOfALakeCanBeFishedFromTheShore) {
    // Fishing is refused while swimming: each spot must lie within its use range of dry ground
    // the player can walk to from the start.
    WorldGenerator* gen = LoadLargeMap();
    ASSERT_NE(gen, nullptr);
    PlayerCharacter* player = PlayerCharacter::GetFirst();
    ASSERT_NE(player, nullptr);
    int spots = 0, fishable = 0, seeds_with_spots = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        Generate(*gen, seed);
        const Vec3 start = player->GetPosition();
        // Spots of this seed alone, so that seeds with none can be told apart in the total below.
        int here = 0;
        for (const auto& z : gen->zones) {
            if (!z->data->is_water) continue;
            for (const auto& ref : z->SpawnedItems()) {
                engine::Object* o = ref.get();
                Selectable* sel = o ? o->GetComponent<Selectable>() : nullptr;
                // Lakes also hold other objects; a fishing spot is one that can be selected and
                // that provides items.
                if (!sel || !o->GetComponent<ItemProvider>()) continue;
                ++spots;
                ++here;
                const Vec3 spot = sel->GetPosition();
                // Held 0.1 inside the use range, so a spot that is just barely in reach does not
                // count.
                const float reach = sel->GetUseRange(player) - 0.1f;
                bool found = false;
                // The grid covers a square in steps of 0.25. With a reach of 2 that is 17 by 17
                // points, and both loops stop at the first one that works.
                for (float dx = -reach; dx <= reach && !found; dx += 0.25f)
                    for (float dz = -reach; dz <= reach && !found; dz += 0.25f) {
                        Vec3 at(spot.x + dx, 0, spot.z + dz);
                        BiomeZone* land = gen->ZoneAt(at);
                        if (!land || land->data->is_water) continue;
                        at.y = land->Elevation();
                        // The corners of the square lie outside the range: with a reach of 2, the
                        // offset (2, 2) is 2.83 away. The height difference between bank and spot
                        // counts as well.
                        if (glm::distance(at, spot) > reach) continue;
                        // The path search comes last, after the cheaper tests have thrown out
                        // water and points too far away.
                        found = engine::Navigation::CalculatePath(start, at).Complete();
                    }
                fishable += found;
                EXPECT_TRUE(found) << "seed " << seed << ": spot at " << spot.x << ", " << spot.z;
            }
        }
        seeds_with_spots += here > 0;
    }
    std::printf("fishing spots: %d of %d can be fished from land, %d of 30 seeds have spots\n", fishable,
                spots, seeds_with_spots);
    // Without these two minimums the test would pass on worlds that have no fishing spots at all.
    EXPECT_GT(spots, 20);
    EXPECT_GE(seeds_with_spots, 20);
}

// The scan is the plain reference and the index the fast way. Both must give the same answers,
// because a single different one would change which objects are placed and so the world a seed
// stands for.
TEST_F(WorldGeneratorTest, TheSpatialIndexPlacesExactlyWhatTheLiteralScanPlaces) {
    WorldGenerator* gen = LoadLargeMap();
    ASSERT_NE(gen, nullptr);
    // Static, so it holds for the zones that the next generation creates.
    BiomeZone::scan_placement = true;
    Generate(*gen, 99);
    std::vector<Placed> scan = Snapshot(*gen);
    BiomeZone::scan_placement = false;
    Generate(*gen, 99);
    ExpectSameWorld(scan, Snapshot(*gen));

    // The index alone, against the scan, over random clearances and queries.
    engine::Random::InitState(3);
    // The second argument selects the scan, so list answers by going through its entries and grid
    // by its index. Both get the same points and clearances.
    PlacementIndex grid(4.0f, false), list(4.0f, true);
    for (int i = 0; i < 400; ++i) {
        Vec3 p(engine::Random::Range(-60.0f, 60.0f), 0, engine::Random::Range(-60.0f, 60.0f));
        float r = engine::Random::Range(0.0f, 6.0f);
        grid.Add(p, r);
        list.Add(p, r);
    }
    for (int i = 0; i < 2000; ++i) {
        // Queries reach 10 further out than the points on each side, so places beyond the filled
        // area are tried too.
        Vec3 q(engine::Random::Range(-70.0f, 70.0f), 0, engine::Random::Range(-70.0f, 70.0f));
        float extra = engine::Random::Range(0.0f, 3.0f), at_least = engine::Random::Range(0.0f, 12.0f);
        ASSERT_EQ(grid.AnyCloser(q, extra), list.AnyCloser(q, extra)) << i;
        ASSERT_EQ(grid.AnyWithin(q, at_least, extra), list.AnyWithin(q, at_least, extra)) << i;
    }
}

// Placing goes on until one more than the wanted count stands or the attempts run out, whichever
// comes first.
TEST_F(WorldGeneratorTest, AGroupStopsAfterCountPlusOneOrItsAttempts) {
    engine::TemplateLibrary::Register("Test/dot", engine::Json{{"name", "dot"}});
    struct Case {
        float variance;
        int iterations;
        int most, least;
    };
    // Area 1000, density 50, variance 50: 100 wanted, so at most 101; fewer attempts cap it.
    for (Case c : {Case{50, 1000, 101, 101}, Case{50, 30, 30, 1}, Case{150, 1000, 34, 34}}) {
        engine::Object* o = engine::Object::Create("zone");
        auto* zone = o->AddComponent<BiomeZone>();
        // A side of about 31.6 gives the square the area of 1000 that the counts are worked out
        // from.
        float s = std::sqrt(1000.0f);
        zone->points = {Vec3(0, 0, 0), Vec3(0, 0, s), Vec3(s, 0, s), Vec3(s, 0, 0)};
        zone->iterations = c.iterations;
        BiomeSpawnData group;
        group.id = "dots";
        group.density = 50;
        group.variance = c.variance;
        group.spawns.push_back({AssetRef{AssetKind::Template, "Test/dot", nullptr}, 1});
        zone->SpawnBiomeGroup(group, 0);
        int placed = static_cast<int>(zone->SpawnedItems().size());
        EXPECT_LE(placed, c.most) << c.variance << " " << c.iterations;
        EXPECT_GE(placed, c.least) << c.variance << " " << c.iterations;
        // The zone goes before the next case, with a frame to carry out the removal.
        engine::Object::Destroy(o);
        engine::World::RunFrame(kWorldGeneratorTestDt);
    }
}

TEST_F(WorldGeneratorTest, TheDiagramHasTheSitesPlusFourFarOnesAndItsCellsTileTheSquare) {
    engine::Random::InitState(5);
    // The first argument is half the side, so the square is 100 by 100. Ten sites and the four far
    // ones make 14.
    Voronoi::Generate(50, 10);
    EXPECT_EQ(Voronoi::sites.size(), 14u);
    float area = 0;
    int cells = 0;
    for (const VoronoiCell& c : Voronoi::cells)
        if (c.borderCoordinates.size() >= 3) {
            ++cells;
            area += WorldGenTool::AreaSizePolygon(c.borderCoordinates);
            EXPECT_TRUE(WorldGenTool::IsPointInPolygon(c.sitePos, c.borderCoordinates));
        }
    EXPECT_EQ(cells, 10);
    // The sum of the cells equals the area of the square: with each site inside its own cell, this
    // speaks against both gaps and overlaps.
    EXPECT_NEAR(area, 100.0f * 100.0f, 1.0f);
    // A count with a fraction is rounded up: 2.5 gives 3 sites, and 7 with the far ones.
    Voronoi::Generate(50, 2.5f);
    EXPECT_EQ(Voronoi::sites.size(), 7u);
    Voronoi::Generate(50, 0);
    EXPECT_EQ(Voronoi::sites.size(), 4u);

    std::vector<Vec3> square = {Vec3(0, 0, 0), Vec3(0, 0, 2), Vec3(2, 0, 2), Vec3(2, 0, 0)};
    EXPECT_FLOAT_EQ(WorldGenTool::AreaSizePolygon(square), 4);
    // The point lies beyond the end of the edge, which stops at z = 2. The result of 1 is the
    // distance to the endless line through it; to the nearest end it would be about 3.16.
    EXPECT_FLOAT_EQ(WorldGenTool::GetEdgeDist(Vec3(1, 0, 5), Vec3(0, 0, 0), Vec3(0, 0, 2)), 1);
    EXPECT_FALSE(WorldGenTool::IsPointInPolygon(Vec3(3, 0, 1), square));
}

// The first half looks for the messages of the content check, the second generates a world from
// the same faulty biomes with one good biome added.
TEST_F(WorldGeneratorTest, BadBiomesAreReportedAndTheOtherBiomesStillGenerate) {
    const std::string fixture = std::string(KESTROW_SOURCE_DIR) + "/tests/fixtures/content/bad_biome";
    std::vector<std::string> problems;
    for (const ContentProblem& p : ContentCheck::Run(fixture)) problems.push_back(p.ToString());
    // Looks for a part of the message, so the file name and other text around it do not matter.
    auto has = [&](const std::string& part) {
        for (const std::string& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("biome 'bare': field 'spawns': the biome places no objects"));
    EXPECT_TRUE(has("biome 'never': field 'probability': a biome of probability 0 is never picked"));
    EXPECT_TRUE(has("every probability is 0: the group places nothing"));
    EXPECT_TRUE(has("no template named \"World/ghost\""));

    // Reads a whole file into a string. A file that cannot be opened gives an empty one.
    auto text = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A template of its own: the shipped rocks name loot records this small catalog lacks.
    engine::TemplateLibrary::Register("Test/pebble", {{"name", "pebble"}});
    std::string good = R"([{"kind": "biome", "id": "good", "starting_zone": true, "elevation": 0.1,
        "spawns": [{"id": "rocks", "density": 5, "variance": 50, "spawns": [{"template": "Test/pebble"}]}]}])";
    // Takes the place of the shipped catalog that SetUp loaded, so the faulty biomes and the good
    // one are what the generator can find.
    CatalogStore::UseFiles({{"biomes.json", text(fixture + "/data/biomes.json")}, {"good.json", good}});
    engine::Object* o = engine::Object::Create("gen");
    auto* gen = o->AddComponent<WorldGenerator>();
    gen->map_size = 40;
    gen->nb_zones = 8;
    gen->iterations = 200;
    // The last four fail in different ways: no spawns, a probability of 0, a template that does
    // not exist, and an id with no record at all.
    gen->biomes = {"good", "bare", "never", "ghost", "missing"};
    gen->GenerateRandomWorld(5);
    ASSERT_TRUE(gen->AreZonesGenerated());
    size_t good_objects = 0, other_objects = 0;
    for (const auto& z : gen->zones) {
        // Each zone must still get a biome, even though one id in the list leads nowhere.
        ASSERT_NE(z->data, nullptr);
        EXPECT_NE(z->data->id, "never");
        (z->data->id == "good" ? good_objects : other_objects) += z->SpawnedItems().size();
    }
    EXPECT_GT(good_objects, 0u);
    // Biomes that can place nothing may be picked for a zone, but that zone then stays empty.
    EXPECT_EQ(other_objects, 0u);
    EXPECT_TRUE(engine::Log::Contains("no biome with id 'missing'"));
}

TEST_F(WorldGeneratorTest, TheAuthoredIslandScattersItsMeadowInsideTheZoneFromTheWorldSeed) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Island"));
    for (int i = 0; i < 3; ++i) engine::World::RunFrame(kWorldGeneratorTestDt);
    BiomeGenerator* meadow = engine::Object::FindObjectOfType<BiomeGenerator>();
    ASSERT_NE(meadow, nullptr);
    // The scatter made at the start and the saved game must agree on the seed, so that the same
    // meadow can be made again.
    EXPECT_EQ(PlayerData::Get()->world_seed, meadow->WorldSeed());
    EXPECT_FALSE(meadow->zone->Enabled());  // its work done, the volume is off
    // Does the work of Snapshot for a BiomeGenerator, which keeps its objects itself and has no
    // list of zones.
    auto snapshot = [&] {
        std::vector<Placed> out;
        for (const auto& ref : meadow->SpawnedItems())
            out.push_back({UniqueID::IdOf(ref.get()), ref->name, ref->GetTransform().Position(),
                           ref->GetTransform().Rotation()});
        return out;
    };
    // The volume was switched off after the first scatter, so it is put back on before scattering
    // by hand.
    meadow->zone->SetEnabled(true);
    meadow->GenerateRandomWorld(1234);
    engine::World::RunFrame(kWorldGeneratorTestDt);
    // The generator's own seed is added to that of the world: an original seed of 5 would give
    // 1239.
    EXPECT_EQ(meadow->seed, meadow->OriginalSeed() + 1234);
    std::vector<Placed> first = snapshot();
    ASSERT_GT(first.size(), 10u);
    engine::Bounds box = meadow->zone->GetBounds();
    for (const Placed& p : first) {
        EXPECT_FALSE(p.uid.empty());
        // Extents are half sizes, so the distance from the centre may not exceed them. Height is
        // left out, as the zone bounds the meadow on the ground plane.
        EXPECT_LE(std::fabs(p.pos.x - box.center.x), box.extents.x) << p.name;
        EXPECT_LE(std::fabs(p.pos.z - box.center.z), box.extents.z) << p.name;
    }
    // Another seed runs in between, so the match below cannot come from objects that were simply
    // left standing.
    meadow->GenerateRandomWorld(99);
    engine::World::RunFrame(kWorldGeneratorTestDt);
    EXPECT_NE(snapshot()[0].uid, first[0].uid);
    meadow->GenerateRandomWorld(1234);
    engine::World::RunFrame(kWorldGeneratorTestDt);
    ExpectSameWorld(first, snapshot());
}

// The lakes' drinking surface is found by its group and named by a uid, as scripts look for it.
TEST_F(WorldGeneratorTest, EveryLakeOffersItsWaterGroupAndDrinkAction) {
    WorldGenerator* gen = LoadLargeMap();
    ASSERT_NE(gen, nullptr);
    Generate(*gen, 7);
    const GroupData* water = CatalogStore::FindGroup("water");
    // Checked first, because asking a Selectable for a null group would prove nothing.
    ASSERT_NE(water, nullptr);
    int lakes = 0;
    std::set<std::string> uids;
    for (const auto& z : gen->zones) {
        if (!z->data->is_water) continue;
        ++lakes;
        Selectable* drink = nullptr;
        // The surface is a child of the zone and is recognised by its object name, so renaming it
        // in the generator breaks this search.
        for (Selectable* s : z->GetObject()->GetComponentsInChildren<Selectable>(true))
            if (s->GetObject()->name == "water-drink") drink = s;
        ASSERT_NE(drink, nullptr);
        EXPECT_TRUE(drink->HasGroup(water));
        EXPECT_FALSE(drink->GetUID().empty());
        uids.insert(drink->GetUID());
        ASSERT_EQ(drink->actions.size(), 1u);
        // The lakes share the generator's one action, so the pointers are compared and not just
        // the names.
        EXPECT_EQ(drink->actions[0], gen->WaterAction());
    }
    // At least two lakes are needed for the comparison of uids below to mean anything.
    EXPECT_GT(lakes, 1);
    // A set drops repeats, so equal sizes mean that no two lakes share a uid.
    EXPECT_EQ(uids.size(), static_cast<size_t>(lakes));
}

// A bush or a fishing spot picked empty fills again while the player is away: food does not
// wait for the camera to come back.
TEST_F(WorldGeneratorTest, FoodGrowsBackOutOfTheCamerasSight) {
    WorldGenerator* gen = LoadLargeMap();
    ASSERT_NE(gen, nullptr);
    Generate(*gen, 7);
    Vec3 start = PlayerCharacter::GetFirst()->GetPosition();
    // Emplace keeps the first provider found under a name and ignores later ones.
    std::map<std::string, ItemProvider*> far;  // one of each kind
    for (const auto& z : gen->zones)
        for (ItemProvider* p : z->GetObject()->GetComponentsInChildren<ItemProvider>(true)) {
            Vec3 at = p->GetTransform().Position();
            if (std::hypot(at.x - start.x, at.z - start.z) > 70) far.emplace(p->GetObject()->name, p);
        }
    // The seed's world must have exactly two kinds of provider this far out, so a change to the
    // content or the scatter can make this fail before regrowth is tested.
    ASSERT_EQ(far.size(), 2u);
    for (auto& [name, p] : far)
        while (p->HasItem()) p->RemoveItem();
    // Run after the stock is emptied, so the providers are put to sleep by their distance from the
    // player before time passes.
    Selectable::RefreshActiveByDistance(start);
    TheGame* game = TheGame::Get();
    ASSERT_NE(game, nullptr);
    const float kAway = 7;
    for (float hours = 0; hours < kAway;) {
        // Long frames keep the loop short. The hours are summed from the engine's own delta time,
        // so the sum follows the time the frames really counted.
        engine::World::RunFrame(1.0f);
        hours += game->GetGameTimeSpeedPerSec() * engine::Time::DeltaTime();
    }
    for (auto& [name, p] : far) {
        // Still inactive at the end, which shows that the stock came back without the object being
        // woken.
        EXPECT_FALSE(p->GetComponent<Selectable>()->IsActive()) << name;
        // One item comes back for each full spawn time, up to the maximum. With a spawn time of 2
        // hours, 7 / 2 gives 3, or 2 if item_max is 2.
        EXPECT_EQ(p->GetNbItem(), std::min(p->item_max, static_cast<int>(kAway / p->item_spawn_time)))
            << name;
    }
}

}  // namespace
