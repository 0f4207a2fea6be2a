/*
 * Tests what a player can point at and use. The nearest-object queries are compared with plain
 * scans over all objects, and others follow the active and hover state, the choice between merge
 * and automatic actions, the loading of action records and the generated outline. Make builds a
 * selectable whose onUse raises g_runs, and the logged actions write to g_selectable_test_log, so
 * a test can read back what ran and in which order. SetUp clears both, because globals outlive a
 * single test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/TheData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/AAction.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/SelectableIndex.h"
#include "tests/kestrow/world/WorldFixture.h"

using namespace Kestrow;
using engine::Vec3;

namespace {
int g_runs = 0;
// A global, because DoAction is const and the actions have no state of their own to write to.
std::vector<std::string> g_selectable_test_log;

// An automatic action that a test can block by clearing can.
struct LoggedAuto : AAction {
    bool can = true;
    bool CanDoAction(PlayerCharacter*, Selectable*) const override { return can; }
    void DoAction(PlayerCharacter*, Selectable*) const override { g_selectable_test_log.push_back("auto"); }
};
// Overrides DoAction only, so the merge_target check is the one inherited from MAction.
struct LoggedMerge : MAction {
    void DoAction(PlayerCharacter*, ItemSlot*, Selectable*) const override {
        g_selectable_test_log.push_back("merge");
    }
};

class SelectableTest : public kestrow_test::WorldTest {
protected:
    // Where the box collider sits, and so whether it wakes before the selectable or after it.
    enum class BoxAt { Before, After, Child };
    Selectable* Make(const char* name, Vec3 pos, SelectableType type = SelectableType::Interact,
                     float box = 0, BoxAt at = BoxAt::Before) {
        engine::Object* o = engine::Object::Create(name);
        o->GetTransform().SetPosition(pos);
        // On an active object the box would wake as soon as it was added. Held inactive, the box
        // and the selectable wake together, in the order that at asks for.
        if (at != BoxAt::Before) o->SetActive(false);  // everything wakes in order on activation
        auto add_box = [&](engine::Object* on) {
            if (box > 0) on->AddComponent<engine::BoxCollider>()->SetSize(Vec3(box, 1, 2));
        };
        if (at == BoxAt::Before) add_box(o);
        if (at == BoxAt::Child) {
            engine::Object* child = engine::Object::Create("part", &o->GetTransform());
            // Moved by half its width, the child's box lies to one side of the selectable: a box
            // of 10 reaches from 0 to 10, not from -5 to 5. Bounds taken around the root alone
            // would miss half of it.
            child->GetTransform().SetLocalPosition(Vec3(box * 0.5f, 0, 0));
            add_box(child);
        }
        auto* s = o->AddComponent<Selectable>();
        if (at == BoxAt::After) add_box(o);
        o->SetActive(true);
        s->type = type;
        s->onUse.Add([](PlayerCharacter*) { ++g_runs; });
        return s;
    }
    PlayerCharacter* Player(Vec3 pos) {
        engine::Object* o = engine::Object::Create("player");
        o->GetTransform().SetPosition(pos);
        return o->AddComponent<PlayerCharacter>();
    }
    void SetUp() override {
        WorldTest::SetUp();
        g_runs = 0;
        g_selectable_test_log.clear();
    }
};
}  // namespace

TEST_F(SelectableTest, WaterSurfaceLosesAutoInteractToATreeButWinsTheGroupQuery) {
    const GroupData* water = CatalogStore::FindGroup("water");
    Selectable* lake = Make("lake", Vec3(3, 0, 0), SelectableType::InteractSurface);
    lake->groups = {water};
    // The lake has the group in its list already and gets it again here; the tree gets it from
    // AddGroup alone.
    lake->AddGroup(water);
    Selectable* tree = Make("tree", Vec3(-4, 0, 0));
    tree->AddGroup(water);
    Vec3 at(0, 0, 0);
    EXPECT_EQ(Selectable::GetNearestAutoInteract(at, 10), tree);  // 3 + 2 > 4
    EXPECT_EQ(Selectable::GetNearestGroup(water, at, 10), lake);  // 3 + 1 < 4
    EXPECT_EQ(Selectable::ScanNearestAutoInteract(at, 10), tree);
    const GroupData* groups[] = {water};
    EXPECT_EQ(Selectable::ScanNearestGroup(groups, at, 10), lake);
    // The tree is at exactly 4 and so left out. The lake is only 3 away, but the 2 added for a
    // surface counts against the range too, making it 5.
    EXPECT_EQ(Selectable::GetNearestAutoInteract(at, 4), nullptr);  // strictly inside the range only
}

TEST_F(SelectableTest, OptimisationLeavesDontOptimizeAloneAndSkipsNoChanges) {
    Selectable* keep = Make("keep", Vec3(0));
    keep->dont_optimize = true;
    Selectable* far = Make("far", Vec3(100, 0, 0));
    EXPECT_EQ(Selectable::ActiveCount(), 2);
    // Ignored, since dont_optimize is set.
    keep->SetActive(false, false);
    EXPECT_TRUE(keep->IsActive());
    far->SetHover(true);
    far->SetActive(true, false);  // already active: nothing changes, hover kept
    EXPECT_TRUE(far->IsHovered());
    // Seen from the origin, far is 100 away and gets switched off, which also clears its hover.
    Selectable::RefreshActiveByDistance(Vec3(0));
    EXPECT_FALSE(far->IsActive());
    EXPECT_FALSE(far->IsHovered());
    EXPECT_EQ(Selectable::ActiveCount(), 1);
    // Asked at its very position, an inactive object is still not found.
    EXPECT_EQ(Selectable::GetNearest(Vec3(100, 0, 0), 5), nullptr);
    far->SetActive(true, true);
    EXPECT_EQ(Selectable::GetNearest(Vec3(100, 0, 0), 5), far);
}

// The scan is the reference: the grid must return the very same pointer, so ties have to be broken
// the same way in both.
TEST_F(SelectableTest, GridAnswersExactlyAsTheScanIncludingTiesMovesHolesAndLateColliders) {
    const GroupData* wood = CatalogStore::FindGroup("wood");
    std::vector<Selectable*> all;
    for (int i = 0; i < 600; ++i) {
        // Coarse positions make many exact ties; some are big bound objects.
        Vec3 p(engine::Random::Range(-30, 30), 0, engine::Random::Range(-30, 30));
        // The test for 7 comes first, so number 35 becomes a surface and not a bound object.
        auto type = i % 7 == 0   ? SelectableType::InteractSurface
                    : i % 5 == 0 ? SelectableType::InteractBound
                                 : SelectableType::Interact;
        float box = i % 11 == 0 || i % 13 == 0 ? static_cast<float>(engine::Random::Range(1, 40)) : 0.0f;
        // Multiples of 13 get a box that does not wake first: 13 is odd and gets it on a child, 26
        // is even and gets it after the selectable. Number 11 has its box before, as usual.
        BoxAt at = i % 13 == 0 ? (i % 2 ? BoxAt::Child : BoxAt::After) : BoxAt::Before;
        Selectable* s = Make("s", p, type, box, at);
        if (i % 3 == 0) s->AddGroup(wood);
        all.push_back(s);
    }
    const GroupData* groups[] = {wood};
    auto check = [&](int rounds) {
        for (int q = 0; q < rounds; ++q) {
            Vec3 p(engine::Random::Range(-40.0f, 40.0f), 0, engine::Random::Range(-40.0f, 40.0f));
            // Every fourth query starts from whole coordinates, like the objects, so that equal
            // distances do occur.
            if (q % 4 == 0) p = Vec3(engine::Random::Range(-30, 30), 0, engine::Random::Range(-30, 30));
            // Every third query reaches over the whole field; the rest search a small part of it.
            float range = q % 3 == 0 ? 999.0f : engine::Random::Range(0.5f, 15.0f);
            // A failed ASSERT leaves this lambda only, so the steps after the check still run.
            ASSERT_EQ(Selectable::GetNearest(p, range), Selectable::ScanNearest(p, range));
            ASSERT_EQ(Selectable::GetNearestAutoInteract(p, range),
                      Selectable::ScanNearestAutoInteract(p, range));
            ASSERT_EQ(Selectable::GetNearestGroup(groups, p, range),
                      Selectable::ScanNearestGroup(groups, p, range));
        }
    };
    // No frame has run since the objects were made, so queries must be right before the first one.
    check(400);
    for (int i = 0; i < 150; ++i) all[i]->SetActive(false, false);  // holes in the active set
    // Numbers 0 to 59 are on again, while 60 to 149 stay off.
    for (int i = 0; i < 60; ++i) all[i]->SetActive(true, false);    // places reused out of order
    // Only the transforms are moved and no frame follows, so the grid has to notice the new
    // positions by itself.
    for (int i = 200; i < 260; ++i)
        all[i]->GetTransform().SetPosition(Vec3(engine::Random::Range(-30, 30), 0, 5));
    // Here the whole object is switched off, not just the selectable.
    for (int i = 300; i < 320; ++i) all[i]->GetObject()->SetActive(false);
    check(400);
    // Boxes sized after their creation step but before the first frame are binned at full size.
    for (int i = 330; i < 600; ++i)
        if (auto* box = all[i]->GetComponent<engine::BoxCollider>()) box->SetSize(Vec3(30, 1, 30));
    Frame();
    check(400);
}

TEST_F(SelectableTest, UseRunsTheMergeActionBeforeTheAutomaticOne) {
    // The library owns the action and hands back a const pointer. The cast is needed to set
    // merge_target below.
    auto* fill = static_cast<LoggedMerge*>(const_cast<SAction*>(ActionLibrary::Add([] {
        auto a = std::make_unique<LoggedMerge>();
        a->name = "FillWater";
        return a;
    }())));
    ReloadCatalog();
    // Looked up after the reload, so that the pointer belongs to the catalog now in use.
    fill->merge_target = CatalogStore::FindGroup("water");
    LoggedAuto drink;
    drink.name = "Drink";

    Selectable* lake = Make("lake", Vec3(1, 0, 0));
    lake->AddGroup(CatalogStore::FindGroup("water"));
    // The list holds a plain pointer to the local drink, which must outlive every use of the lake
    // in this test.
    lake->actions = {&drink};
    PlayerCharacter* player = Player(Vec3(0));
    InventoryData* inv = player->GetInventory();
    int slot_index = inv->AddItem("bucket", 1, 0, "");
    auto* slot = engine::Object::Create("slot")->AddComponent<ItemSlot>();
    // The slot refers to the bucket by inventory uid and the index that AddItem returned.
    slot->SetSlot(InventoryType::Inventory, inv->uid, slot_index);

    player->SetSelectedSlot(slot);
    lake->Use(player, Vec3(1, 0, 0));
    EXPECT_EQ(g_selectable_test_log, (std::vector<std::string>{"merge"}));
    EXPECT_EQ(player->GetSelectedSlot(), nullptr);  // the selection is used up
    lake->Use(player, Vec3(1, 0, 0));               // nothing selected now: the automatic action
    EXPECT_EQ(g_selectable_test_log, (std::vector<std::string>{"merge", "auto"}));
    EXPECT_EQ(g_runs, 2);  // onUse after every use
}

TEST_F(SelectableTest, AnObjectWhoseOnlyAutomaticActionCannotRunDoesNothing) {
    LoggedAuto blocked;
    // Makes CanDoAction false, so the rock has an action but none that may run.
    blocked.can = false;
    Selectable* rock = Make("rock", Vec3(0));
    rock->actions = {&blocked};
    PlayerCharacter* player = Player(Vec3(0));
    int menus = 0;
    player->onOpenActionSelector.Add([&](Selectable*, Vec3) { ++menus; });
    rock->Use(player, Vec3(0));
    EXPECT_TRUE(g_selectable_test_log.empty());
    // It still lists an action, so the menu is asked for; the menu shows none it cannot do.
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(rock->FindAutoAction(player), nullptr);
}

TEST_F(SelectableTest, ActionTypeTestsAndMergeTargets) {
    EXPECT_FALSE(SAction::IsAuto(nullptr));
    EXPECT_FALSE(SAction::IsMerge(nullptr));
    MAction any;
    Selectable* s = Make("s", Vec3(0));
    EXPECT_TRUE(any.CanDoAction(nullptr, nullptr, s));  // no target group: anything
    // The cast picks the overload; a bare nullptr would fit both the Selectable and the ItemSlot
    // version.
    EXPECT_FALSE(any.CanDoAction(nullptr, nullptr, static_cast<Selectable*>(nullptr)));
    EXPECT_FALSE(any.CanDoAction(nullptr, nullptr, static_cast<ItemSlot*>(nullptr)));
    MAction needs_water;
    needs_water.merge_target = CatalogStore::FindGroup("water");
    // The selectable has no group, so an action with a target group refuses it.
    EXPECT_FALSE(needs_water.CanDoAction(nullptr, nullptr, s));
    EXPECT_TRUE(SAction::IsMerge(&needs_water));
    AAction a;
    EXPECT_TRUE(SAction::IsAuto(&a));
}

TEST_F(SelectableTest, ActionRecordsAreReadByTypeWithClearErrors) {
    // A record without a type, like Look, is accepted. Bad has a type nobody knows, and Worse sets
    // a merge_target that a plain SAction does not take. Both are left out and reported, while the
    // others still load.
    ActionLibrary::LoadFiles({{"actions.json", R"([
      {"kind": "action", "name": "Fill", "type": "MAction", "title": "Fill", "titlech": "装满", "merge_target": "water"},
      {"kind": "action", "name": "Look", "title": "Look"},
      {"kind": "action", "name": "Bad", "type": "NoSuchAction"},
      {"kind": "action", "name": "Worse", "type": "SAction", "merge_target": "water"}
    ])"}});
    const auto* fill = dynamic_cast<const MAction*>(ActionLibrary::Get("Fill"));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->merge_target, CatalogStore::FindGroup("water"));
    EXPECT_EQ(fill->titlech, "装满");
    EXPECT_NE(ActionLibrary::Get("Look"), nullptr);
    EXPECT_EQ(ActionLibrary::Get("Bad"), nullptr);
    EXPECT_EQ(ActionLibrary::Get("Worse"), nullptr);
    // Stops the test unless there are two problems, so the index below is valid. They come in
    // record order, Bad first.
    ASSERT_EQ(ActionLibrary::Problems().size(), 2u);
    EXPECT_NE(ActionLibrary::Problems()[0].ToString().find("unknown action type 'NoSuchAction'"),
              std::string::npos);
}

TEST_F(SelectableTest, TheShippedItemsListActionsThatResolve) {
    // Drops the test catalog before the shipped content is loaded.
    CatalogStore::Reset();
    CatalogStore::SetContentRoot(KESTROW_SOURCE_DIR "/content");
    ActionLibrary::Load();
    EXPECT_TRUE(ActionLibrary::Problems().empty());
    TheData::LoadAll("");
    // Actions name their groups, and the groups exist only once the catalog is loaded, so linking
    // comes last.
    ActionLibrary::LinkGroups();
    EXPECT_TRUE(CatalogStore::Problems().empty());
    const ItemData* wood = ItemData::Get("wood");
    ASSERT_NE(wood, nullptr);
    for (const AssetRef& a : wood->actions) EXPECT_NE(a.As<SAction>(), nullptr) << a.name;
    const auto* fuel = dynamic_cast<const MAction*>(ActionLibrary::Get("AddFuel"));
    ASSERT_NE(fuel, nullptr);
    // Fuel goes on any fire pit, lit or not: an unlit one has lost the fire group.
    EXPECT_EQ(fuel->merge_target, CatalogStore::FindGroup("station_campfire"));
}

TEST_F(SelectableTest, TheGeneratedOutlineCopiesEveryRendererAndFollowsHover) {
    // The root has no renderer of its own; both sit on children, so the outline has to search the
    // whole tree.
    engine::Object* tree = engine::Object::Create("tree");
    engine::Object* trunk = engine::Object::Create("trunk", &tree->GetTransform());
    trunk->AddComponent<engine::MeshRenderer>();
    engine::Object* crown = engine::Object::Create("crown", &tree->GetTransform());
    crown->AddComponent<engine::MeshRenderer>();
    auto* s = tree->AddComponent<Selectable>();
    // Both outline fields are set before the frame that builds the outline.
    s->generate_outline = true;
    s->outline_material = engine::Material::Create("outline", engine::Color(1, 1, 0, 1));
    Frame();
    ASSERT_TRUE(s->outline);
    engine::Object* outline = s->outline.get();
    EXPECT_EQ(outline->name, "OutlineMesh");
    EXPECT_FALSE(outline->ActiveSelf());
    ASSERT_EQ(outline->GetTransform().ChildCount(), 1);  // the second copy hangs under the first
    auto* copy = outline->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->cast_shadows());
    EXPECT_EQ(copy->GetMaterial(0), s->outline_material);
    engine::Object* second = outline->GetTransform().Children()[0]->GetObject();
    // Asks for the state in the hierarchy, because the second copy is hidden and shown through its
    // parent.
    EXPECT_FALSE(second->ActiveInHierarchy());
    s->SetHover(true);
    EXPECT_TRUE(outline->ActiveSelf());
    EXPECT_TRUE(second->ActiveInHierarchy());  // every mesh shows, not only the first
    s->SetActive(false, false);                // a change of state clears the hover
    EXPECT_FALSE(s->IsHovered());
    EXPECT_FALSE(outline->ActiveSelf());
    EXPECT_FALSE(second->ActiveInHierarchy());
}
