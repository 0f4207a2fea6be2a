/*
 * Tests the ids that tie scene objects to saved data. A UniqueID registers its object under its
 * id, builds sub ids such as "Abc_fuel" from it, and keeps hidden flags and custom numbers in
 * PlayerData under those keys. The tests follow an id from being drawn, through registration,
 * change and clearing, to a save and reload, and end with the loader's rules for a node's own uid.
 * World, registry and PlayerData are shared state, so the fixture resets the world and starts a
 * new game before a test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveTool.h"

using namespace Kestrow;

namespace {

class UniqueIDs : public testing::Test {
protected:
    void SetUp() override {
        engine::World::ResetForTests();
        // A fixed seed makes the drawn ids the same in each run, so a failure can be repeated.
        engine::Random::InitState(5);
        engine::Log::Clear();
        engine::Settings::Open("");
        engine::Settings::DeleteAll();
        // One folder per test: CTest runs the tests of this suite in parallel processes.
        auto dir = std::filesystem::path(KESTROW_BINARY_DIR) / "uid_tests" /
                   (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                    std::to_string(::getpid()));
        // Clears leftovers of an earlier process that had the same test name and process id.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SaveTool::SetFolder(dir.string());
        PlayerData::NewGame("uids");
    }
    void TearDown() override {
        engine::World::ResetForTests();
        PlayerData::Unload();
    }

    UniqueID* Make(const std::string& name, const std::string& uid) {
        // Fields are set before the component wakes, as a scene file does.
        engine::Object* o = engine::Object::Create(name);
        // An inactive object does not wake its components, which leaves time to set unique_id.
        // SetActive(true) then wakes the component with its id in place, and FlushStarts runs the
        // pending starts without a frame.
        o->SetActive(false);
        auto* u = o->AddComponent<UniqueID>();
        u->unique_id = uid;
        o->SetActive(true);
        engine::World::FlushStarts();
        return u;
    }
};

}  // namespace

TEST_F(UniqueIDs, GeneratedIdsHaveElevenToSixteenCharactersFromTheAlphabet) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::set<size_t> lengths;
    // Enough draws for both ends of the range to turn up. The set is sorted, so its first element
    // is the shortest length and its last the longest; equality demands that 11 and 16 really
    // occur, not just that they are limits.
    for (int i = 0; i < 5000; ++i) {
        std::string id = UniqueID::GenerateUniqueID();
        lengths.insert(id.size());
        ASSERT_EQ(id.find_first_not_of(alphabet), std::string::npos) << id;
    }
    EXPECT_EQ(*lengths.begin(), 11u);
    EXPECT_EQ(*lengths.rbegin(), 16u);
}

TEST_F(UniqueIDs, SubIdsAreCachedAndClearedWhenTheIdChanges) {
    engine::Object* o = engine::Object::Create("fire");
    auto* u = o->AddComponent<UniqueID>();
    // Without an id there is no sub id, so objects lacking one do not share a key like "_fuel".
    EXPECT_EQ(u->GetSubUID("fuel"), "");
    u->SetUID("Abc");
    EXPECT_EQ(u->GetSubUID("fuel"), "Abc_fuel");
    u->SetCustomInt("fuel", 4);
    // The number is stored in PlayerData under the full sub id; the component reads it back
    // through the same key.
    EXPECT_EQ(PlayerData::Get()->GetCustomInt("Abc_fuel"), 4);
    EXPECT_EQ(u->GetCustomInt("fuel"), 4);
    u->RemoveAllSubUIDs();
    EXPECT_FALSE(PlayerData::Get()->HasCustomInt("Abc_fuel"));
    // "fuel" was already looked up under "Abc". A cached entry that survived the change would
    // still answer "Abc_fuel" here.
    u->SetUID("Xyz");
    EXPECT_EQ(u->GetSubUID("fuel"), "Xyz_fuel");
}

TEST_F(UniqueIDs, RegistryFollowsIdsAndKeepsTheLastObjectOfAnId) {
    UniqueID* a = Make("a", "same");
    EXPECT_TRUE(UniqueID::HasID("same"));
    EXPECT_EQ(UniqueID::GetByID("same"), a->GetObject());
    UniqueID* b = Make("b", "same");
    // The newer object takes over a shared id without an error; the older one keeps its unique_id
    // but is no longer found by it.
    EXPECT_EQ(UniqueID::GetByID("same"), b->GetObject());
    // The replaced object going away leaves the newer entry alone.
    engine::Object::Destroy(a->GetObject());
    // Destroy only queues the object. The removal, and with it the component's leaving the
    // registry, happens when the queue is processed.
    engine::World::ProcessDestroyQueue();
    EXPECT_EQ(UniqueID::GetByID("same"), b->GetObject());
    // An empty id takes the object out of the registry. The entry does not fall back to anything,
    // so the lookup gives null.
    b->SetUID("");
    EXPECT_FALSE(UniqueID::HasID("same"));
    EXPECT_EQ(UniqueID::GetByID("same"), nullptr);
}

TEST_F(UniqueIDs, HiddenObjectsStayHiddenAfterSaveAndLoadAndShowStoresZero) {
    UniqueID* u = Make("bush", "bush_1");
    u->Hide();
    EXPECT_FALSE(u->GetObject()->ActiveSelf());
    PlayerData::Get()->Save();
    PlayerData::Unload();
    PlayerData::Load("uids");
    // The old bush is dropped and a new one made with the same id, so its hidden state can come
    // only from the loaded data.
    engine::World::ResetForTests();
    UniqueID* again = Make("bush", "bush_1");
    EXPECT_FALSE(again->GetObject()->ActiveSelf());
    again->Show();
    EXPECT_TRUE(again->GetObject()->ActiveSelf());
    // Show keeps the entry and stores "not hidden" in it. Having a state and being hidden are
    // therefore two separate questions.
    EXPECT_TRUE(PlayerData::Get()->HasHiddenState("bush_1"));
    EXPECT_FALSE(PlayerData::Get()->IsObjectHidden("bush_1"));
}

TEST_F(UniqueIDs, AnAuthoredObjectWithoutIdIsReported) {
    Make("stone", "");
    EXPECT_TRUE(engine::Log::Contains(
        "UID is empty on stone. Make sure to generate UIDs with Kestrow->Generate UID"));
}

TEST_F(UniqueIDs, GenerateAllClearsRepeatsAndFillsEveryEmptyIdOnce) {
    // These components belong to no object, so GenerateAll and ClearAll must also cope with a
    // component that has none.
    std::vector<UniqueID> comps(4);
    comps[0].unique_id = "keep";
    comps[1].unique_id = "keep";
    comps[2].uid_prefix = "tree_";
    std::vector<UniqueID*> list = {&comps[0], &comps[1], &comps[2], &comps[3]};
    UniqueID::GenerateAll(list);
    EXPECT_EQ(comps[0].unique_id, "keep");
    // The first holder of a repeated id keeps it and the later one draws a new id; saved data
    // under "keep" stays with the first.
    EXPECT_NE(comps[1].unique_id, "keep");
    EXPECT_GE(comps[1].unique_id.size(), 11u);
    // rfind with position 0 looks at the start alone, so this checks that the drawn id carries the
    // prefix.
    EXPECT_EQ(comps[2].unique_id.rfind("tree_", 0), 0u);
    EXPECT_NE(comps[1].unique_id, comps[3].unique_id);
    UniqueID::ClearAll(list);
    for (auto& c : comps) EXPECT_EQ(c.unique_id, "");
}

TEST_F(UniqueIDs, GenerateAllAndClearAllKeepTheRegistryInStep) {
    // A generated world's trees are found by uid as soon as their ids are drawn.
    UniqueID* kept = Make("tree_a", "tree_a");
    UniqueID* repeat = Make("tree_b", "tree_a");
    UniqueID* blank = Make("rock", "");
    // Before this call "tree_a" leads to repeat, which registered last. Afterwards it has to lead
    // to kept again, so giving repeat a new id is not enough: the entry of the first holder must
    // be restored too.
    UniqueID::GenerateAll({kept, repeat, blank});
    for (UniqueID* u : {kept, repeat, blank}) EXPECT_EQ(UniqueID::GetByID(u->unique_id), u->GetObject());
    EXPECT_EQ(kept->unique_id, "tree_a");
    EXPECT_NE(repeat->unique_id, "tree_a");
    // Copies the ids first, because ClearAll empties the fields and the old names are needed to
    // ask the registry.
    std::vector<std::string> old = {kept->unique_id, repeat->unique_id, blank->unique_id};
    UniqueID::ClearAll({kept, repeat, blank});
    for (const std::string& id : old) EXPECT_FALSE(UniqueID::HasID(id)) << id;
}

TEST_F(UniqueIDs, ASceneNodeUidNeverReplacesTheIdItsUniqueIDHolds) {
    struct Case {
        const char* node;
        const char* uid;    // the object's id after the load, when it loads
        const char* error;  // part of the load error, when it does not
    };
    // The rules in order: two different ids are an error; equal ids load; an empty node uid leaves
    // the component's id; a node uid fills a component without one; and a node without the
    // component gets one.
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": "UniqueID", "unique_id": "keepMe123456"}],
             "uid": "otherOne1234"})",
         nullptr, "A: uid: \"otherOne1234\" differs from the UniqueID's unique_id \"keepMe123456\""},
        {R"({"name": "A", "components": [{"type": "UniqueID", "unique_id": "keepMe123456"}],
             "uid": "keepMe123456"})",
         "keepMe123456", nullptr},
        {R"({"name": "A", "components": [{"type": "UniqueID", "unique_id": "keepMe123456"}], "uid": ""})",
         "keepMe123456", nullptr},
        {R"({"name": "A", "components": [{"type": "UniqueID"}], "uid": "fromNode1234"})", "fromNode1234",
         nullptr},
        {R"({"name": "A", "uid": "fromNode1234"})", "fromNode1234", nullptr},
    };
    for (const Case& c : cases) {
        engine::LoadContext ctx;
        ctx.file = "scene.json";
        auto roots =
            engine::TemplateLoader::BuildAll(engine::Json::array({engine::Json::parse(c.node)}), ctx);
        if (c.error) {
            EXPECT_TRUE(roots.empty()) << c.node;
            ASSERT_EQ(ctx.errors.size(), 1u) << c.node;
            EXPECT_NE(ctx.errors[0].find(c.error), std::string::npos) << ctx.errors[0];
            continue;
        }
        ASSERT_EQ(roots.size(), 1u) << c.node << (ctx.errors.empty() ? "" : ctx.errors[0]);
        EXPECT_EQ(roots[0]->GetComponent<UniqueID>()->unique_id, c.uid);
        // Takes the built object away before the next case, as two cases in a row use the id
        // keepMe123456.
        engine::World::DestroyAll();
    }
}
