/*
 * Checks that components can name catalog records by id in template JSON and receive pointers to
 * them. The catalog text is handed over in SetUp, but its records exist only once a TheData
 * component or LoadAll has loaded them, so that step has to come before a template that names
 * records is instantiated. Both tests use a small component whose reflected fields cover the
 * record types and an enum.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/TheData.h"

using namespace Kestrow;

namespace {

// Stands in for a component that names catalog records, such as a destructible's loot.
struct LootHolder : engine::Component {
    // Pointers to catalog records, which this component does not own.
    std::vector<const LootData*> loots;
    const ItemData* required_item = nullptr;
    const GroupData* group = nullptr;
    EquipSlot slot = EquipSlot::None;
    static void Reflect(engine::TypeBuilder& t) {
        // These names are the keys that the template JSON must use.
        t.Field("loots", &LootHolder::loots)
            .Field("required_item", &LootHolder::required_item)
            .Field("group", &LootHolder::group)
            .Field("slot", &LootHolder::slot);
    }
};
// Lets templates create the component by its type name.
KESTROW_REGISTER_COMPONENT(LootHolder);

class CatalogCodecs : public testing::Test {
protected:
    void SetUp() override {
        engine::World::ResetForTests();
        engine::Log::Clear();
        CatalogStore::UseFiles({{"c.json", R"([
            {"kind":"item","id":"wood"}, {"kind":"item","id":"axe"}, {"kind":"group","group_id":"tree"},
            {"kind":"loot","name":"tree_wood","item":"wood","quantity":3},
            {"kind":"game","name":"island","game_time_mult":12}])"}});
    }
    // The world is reset before the catalog, so no component is left holding pointers to records
    // when the store is reset.
    void TearDown() override {
        engine::World::ResetForTests();
        engine::TemplateLibrary::Clear();
        CatalogStore::Reset();
    }
};

TEST_F(CatalogCodecs, TheDataInTheSceneLoadsTheCatalogBeforeLaterObjectsNameRecords) {
    engine::TemplateLibrary::Register(
        "Scene/Data",
        engine::Json::parse(R"({"name":"Data","components":[{"type":"TheData","data":"island"}]})"));
    // Registering this template before the catalog is loaded is fine, because ids are looked up
    // when it is instantiated.
    engine::TemplateLibrary::Register(
        "World/Tree",
        engine::Json::parse(
            R"({"name":"Tree","components":[{"type":"LootHolder","loots":["tree_wood"],"required_item":"axe",
            "group":"tree","slot":"Head"}]})"));
    ASSERT_NE(engine::TemplateLoader::Instantiate("Scene/Data", {0, 0, 0}), nullptr);
    EXPECT_NE(TheData::Get(), nullptr);
    // The value 12 comes from the game record that the "data" field picked by name.
    EXPECT_FLOAT_EQ(GameData::Get().game_time_mult, 12);
    engine::Object* tree = engine::TemplateLoader::Instantiate("World/Tree", {0, 0, 0});
    ASSERT_NE(tree, nullptr);
    auto* holder = tree->GetComponent<LootHolder>();
    ASSERT_EQ(holder->loots.size(), 1u);
    EXPECT_EQ(holder->loots[0]->item, ItemData::Get("wood"));
    EXPECT_EQ(holder->required_item, ItemData::Get("axe"));
    EXPECT_EQ(holder->group, CatalogStore::FindGroup("tree"));
    EXPECT_EQ(holder->slot, EquipSlot::Head);
    // Writing is the reverse of reading: a record pointer becomes its id again, and an enum value
    // its name.
    EXPECT_EQ(engine::FieldCodec<const ItemData*>::Write(holder->required_item), "axe");
    EXPECT_EQ(engine::FieldCodec<EquipSlot>::Write(EquipSlot::Backpack), "Backpack");
}

TEST_F(CatalogCodecs, AnIdThatNamesNothingIsAnErrorNamingTheField) {
    // Loads the catalog directly, so the failure below comes from the unknown id and not from a
    // catalog that was never loaded.
    TheData::LoadAll("");
    engine::TemplateLibrary::Register(
        "World/Tree",
        engine::Json::parse(
            R"({"name":"Tree","components":[{"type":"LootHolder","required_item":"chainsaw"}]})"));
    // One bad id fails the whole object; it is not created with a null field.
    EXPECT_EQ(engine::TemplateLoader::Instantiate("World/Tree", {0, 0, 0}), nullptr);
    EXPECT_TRUE(engine::Log::Contains("required_item"));
    EXPECT_TRUE(engine::Log::Contains("no item with id 'chainsaw'"));
}

}  // namespace
