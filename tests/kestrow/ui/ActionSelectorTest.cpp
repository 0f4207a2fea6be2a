// The two action menus: what they list and in which order, what a choice runs, when they close.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "kestrow/ui/ActionSelector.h"
#include "kestrow/ui/ActionSelectorButton.h"
#include "kestrow/ui/ActionSelectorUI.h"
#include "kestrow/ui/InventoryPanel.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/AAction.h"
#include "kestrow/world/ActionLibrary.h"
#include "tests/kestrow/player/PlayerFixture.h"

using namespace Kestrow;
using engine::Vec3;

namespace {

// An action whose answer the test can switch at will. Both pairs of overloads share one flag and
// one counter, so the same type serves the world menu and the item menu; the counter is mutable
// because DoAction is const.
struct Plain : SAction {
    bool can = true;
    mutable int runs = 0;
    bool CanDoAction(PlayerCharacter*, Selectable*) const override { return can; }
    bool CanDoAction(PlayerCharacter*, ItemSlot*) const override { return can; }
    void DoAction(PlayerCharacter*, Selectable*) const override { runs++; }
    void DoAction(PlayerCharacter*, ItemSlot*) const override { runs++; }
};
// Adds nothing to AAction. It stands in the action lists to show that the menus pass over this
// kind.
struct Auto : AAction {};

struct Menus : kestrow_test::PlayerTest {
    PlayerCharacter* p = nullptr;
    // Objects and items are given raw pointers, so the actions are kept here until the fixture
    // itself is destroyed, which happens after TearDown.
    std::vector<std::unique_ptr<SAction>> owned;

    void SetUp() override {
        PlayerTest::SetUp();
        p = MakePlayer();
        Frame();
    }
    template <class A>
    A* Make(bool can = true) {
        auto a = std::make_unique<A>();
        // Plain has the flag and Auto does not, so the assignment is compiled for Plain alone. For
        // another type the argument has no effect.
        if constexpr (std::is_same_v<A, Plain>) a->can = can;
        A* raw = a.get();
        owned.push_back(std::move(a));
        return raw;
    }
    template <class M>
    static M* MakeMenu(int buttons) {
        engine::Object* o = engine::Object::Create("menu");
        for (int i = 0; i < buttons; ++i)
            engine::Object::Create("button", &o->GetTransform())->AddComponent<ActionSelectorButton>();
        // The menu component goes on last, when its buttons already hang below the object.
        return o->AddComponent<M>();
    }
    // Reads the buttons back in slot order. An empty reference or a slot of another type makes the
    // cast null and is skipped, as is an inactive button.
    static std::vector<const SAction*> Listed(UISlotPanel* menu) {
        std::vector<const SAction*> out;
        for (const auto& ref : menu->slots)
            if (auto* b = dynamic_cast<ActionSelectorButton*>(ref.get()); b && b->active)
                out.push_back(b->GetAction());
        return out;
    }
    Selectable* Object(std::vector<const SAction*> actions, Vec3 pos = {1, 0, 0}) {
        auto* s = engine::Object::Create("thing")->AddComponent<Selectable>();
        s->GetTransform().SetPosition(pos);
        s->use_range = 2;
        s->actions = std::move(actions);
        return s;
    }
};

}  // namespace

TEST_F(Menus, TheWorldMenuListsDoablePlainActionsInOrderUpToItsButtons) {
    auto* menu = MakeMenu<ActionSelector>(4);
    Plain* a = Make<Plain>();
    Plain* no = Make<Plain>(false);
    Plain* b = Make<Plain>();
    Plain* c = Make<Plain>();
    Plain* d = Make<Plain>();
    Plain* e = Make<Plain>();
    // Dropping the automatic action, the impossible one and the null leaves a, b, c, d, e. The
    // menu has four buttons, so e finds no place.
    Selectable* thing = Object({a, Make<Auto>(), no, b, nullptr, c, d, e});
    EXPECT_EQ(ActionSelector::Get(0), menu);
    menu->Show(p, thing, Vec3(1, 0, 0));
    ASSERT_TRUE(menu->IsVisible());
    EXPECT_EQ(Listed(menu), (std::vector<const SAction*>{a, b, c, d}));

    Selectable* nothing = Object({Make<Auto>(), Make<Plain>(false)});
    menu->Show(p, nothing, Vec3(1, 0, 0));  // another object: the menu moves and lists its actions
    EXPECT_TRUE(menu->IsVisible());
    // Neither action qualifies, yet the menu stays open with an empty list.
    EXPECT_TRUE(Listed(menu).empty());
}

TEST_F(Menus, AChoiceRunsOnlyIfStillPossibleAndTheMenuClosesEitherWay) {
    auto* menu = MakeMenu<ActionSelector>(2);
    Plain* a = Make<Plain>();
    Selectable* thing = Object({a});
    menu->Show(p, thing, Vec3(1, 0, 0));
    // The action turns impossible after it was listed, so the click has to ask again and cannot
    // rely on the answer from Show.
    a->can = false;
    menu->OnClickAction(a);
    EXPECT_EQ(a->runs, 0);
    EXPECT_FALSE(menu->IsVisible());

    a->can = true;
    menu->Show(p, thing, Vec3(1, 0, 0));
    menu->OnClickAction(a);
    EXPECT_EQ(a->runs, 1);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(menu->GetSelectable(), nullptr);
}

TEST_F(Menus, WalkingAwayOrTheObjectGoingClosesTheWorldMenu) {
    auto* menu = MakeMenu<ActionSelector>(2);
    Selectable* thing = Object({Make<Plain>()}, Vec3(0));
    menu->Show(p, thing, Vec3(0, 0, 0));
    menu->StepSelector();
    EXPECT_TRUE(menu->IsVisible());
    p->GetTransform().SetPosition(Vec3(2.3f, 0, 0));  // within 1.2 x the use range of 2
    menu->StepSelector();
    EXPECT_TRUE(menu->IsVisible());
    // The limit is 1.2 x 2 = 2.4, so 2.3 keeps the menu open and 2.5 closes it.
    p->GetTransform().SetPosition(Vec3(2.5f, 0, 0));
    menu->StepSelector();
    EXPECT_FALSE(menu->IsVisible());

    // Back on the object's own position, so distance cannot be what closes the menu this time.
    p->GetTransform().SetPosition(Vec3(0));
    menu->Show(p, thing, Vec3(0, 0, 0));
    engine::Object::Destroy(thing->GetObject());
    Frame();
    menu->StepSelector();
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(Menus, AUsedObjectWithoutAutomaticActionOpensTheMenuThroughThePlayer) {
    auto* menu = MakeMenu<ActionSelector>(2);
    Plain* a = Make<Plain>();
    Selectable* thing = Object({a});
    // The HUD connects the player's request to the menu; here the test does.
    p->onOpenActionSelector.Add([&](Selectable* s, Vec3 pos) { menu->Show(p, s, pos); });
    thing->Use(p, Vec3(1, 0, 0));
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(Listed(menu), (std::vector<const SAction*>{a}));
}

TEST_F(Menus, TheItemMenuListsTheSlotItemsActionsAndSetsSoloForOne) {
    auto* menu = MakeMenu<ActionSelectorUI>(3);
    Plain* a = Make<Plain>();
    Plain* b = Make<Plain>(false);
    // Data returns a const record. The cast lets the test write the actions into the catalog's own
    // stone, where the menu looks them up.
    auto* stone = const_cast<ItemData*>(Data("stone"));
    auto ref = [](const SAction* act) {
        AssetRef r{AssetKind::Action};
        r.handle = act;
        return r;
    };
    stone->actions = {ref(a), ref(b), ref(Make<Auto>())};
    p->Inventory()->InventoryData()->AddItemAt("stone", 0, 2, 0, "s");
    auto* slot = engine::Object::Create("slot")->AddComponent<ItemSlot>();
    // The slot is given an inventory, its owner and an index, not an item; they have to match the
    // place the stones went to.
    slot->SetSlot(InventoryType::Inventory, "player_0", 0);
    menu->Show(slot);
    ASSERT_TRUE(menu->IsVisible());
    EXPECT_EQ(Listed(menu), (std::vector<const SAction*>{a}));
    EXPECT_EQ(menu->CountActiveSlots(), 1);
    menu->OnClickAction(a);
    EXPECT_EQ(a->runs, 1);
    EXPECT_FALSE(menu->IsVisible());
    // The world menu differs here: after a choice its GetSelectable returns null.
    EXPECT_EQ(menu->GetSlot(), slot) << "the slot is remembered after closing";
}
