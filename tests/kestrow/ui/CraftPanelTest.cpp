/*
 * Runs the crafting panels through the calls their buttons make and checks what they show and what
 * ends up in the player's inventory. The crafting tests build the shipped mobile canvas around a
 * test player: a click on a category fills the recipe list, a click on a recipe fills the info
 * panel, and crafting there spends the player's items. The mixing test builds its own panel and
 * feeds it fake pots, whose result inventories hold a mixed item until it is taken. Categories
 * have to be set before the canvas is built, and a list has to be opened before its slots are
 * clicked.
 */
#include <gtest/gtest.h>

#include "engine/scene/Template.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "kestrow/data/DisplayLanguage.h"
#include "kestrow/ui/CraftInfoPanel.h"
#include "kestrow/ui/CraftPanel.h"
#include "kestrow/ui/CraftSubPanel.h"
#include "kestrow/ui/MixingPanel.h"
#include "kestrow/ui/PlayerUI.h"
#include "tests/kestrow/player/CraftFixture.h"

using namespace Kestrow;
using kestrow_test::CraftTest;

namespace {

// The shipped interface root around the test player, whose categories are the catalog's two.
class CraftPanelTest : public CraftTest {
protected:
    // The template root is shared by the whole process, so it points at the shipped content just
    // for this one load and is put back before the first assertion can leave the function. The
    // panels are looked up after a frame has run on the new canvas.
    void SetUp() override {
        CraftTest::SetUp();
        craft->craft_groups = {CatalogStore::FindGroup("cat_tools"), CatalogStore::FindGroup("cat_build")};
        std::string old_root = engine::TemplateLibrary::Root();
        engine::TemplateLibrary::SetRoot(std::string(KESTROW_SOURCE_DIR) + "/content/templates");
        canvas = engine::TemplateLoader::Instantiate("UI/CanvasMobile", engine::Vec3(0));
        engine::TemplateLibrary::SetRoot(old_root);
        ASSERT_NE(canvas, nullptr);
        Frame();
        panel = CraftPanel::Get(0);
        sub = CraftSubPanel::Get(0);
        info = CraftInfoPanel::Get(0);
        ASSERT_TRUE(panel && sub && info);
    }

    std::string Text(engine::Component* root, const std::string& path) {
        engine::Transform* t = root->GetTransform().Find(path);
        if (!t) return "<none>";
        auto* text = t->GetObject()->GetComponent<engine::UiText>();
        if (!text) text = t->Find("Label")->GetObject()->GetComponent<engine::UiText>();
        return text->Shown();
    }
    // Unlike Text, this has no fallback: the path must exist and carry the text component itself.
    engine::Color Color(engine::Component* root, const std::string& path) {
        return root->GetTransform().Find(path)->GetObject()->GetComponent<engine::UiText>()->color;
    }
    // Ids come out in the order shown, so comparing the list also fixes which slot number holds
    // which recipe.
    std::vector<std::string> Recipes() {
        std::vector<std::string> out;
        for (const CraftData* d : sub->ShownRecipes()) out.push_back(d->id);
        return out;
    }

    engine::Object* canvas = nullptr;
    CraftPanel* panel = nullptr;
    CraftSubPanel* sub = nullptr;
    CraftInfoPanel* info = nullptr;
};

// A mixing station with no real pot behind it: the recipes, the clear flag and the uid are plain
// fields a test sets before showing the panel.
class PotFixture : public MixingStation {
public:
    std::vector<const ItemData*> recipes;
    bool clear = false;
    engine::Object* object = engine::Object::Create("Pot");
    const std::vector<const ItemData*>& MixingRecipes() const override { return recipes; }
    bool ClearOnMix() const override { return clear; }
    engine::Vec3 MixingPosition() const override { return object->GetTransform().Position(); }
    float MixingUseRange() const override { return 2; }
    engine::Object* MixingObject() const override { return object; }
    std::string uid = "pot_1";
    // The result lives in a storage inventory named after the pot, "pot_1_mixed" by default. Two
    // pots need different uids, or they would share one result.
    InventoryData* MixingResult() const override {
        return InventoryData::Get(InventoryType::Storage, uid + "_mixed");
    }
};

}  // namespace

TEST_F(CraftPanelTest, TheHudButtonOpensCategoriesAndSecondClicksCloseWhatTheyOpened) {
    PlayerUI* hud = PlayerUI::Get(0);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->craft_panel.get(), panel);
    hud->OnClickCraft();
    EXPECT_TRUE(panel->IsVisible());
    ASSERT_EQ(panel->ShownCategories().size(), 2u);
    EXPECT_EQ(Text(panel, "Categories/Cat0"), "Tools");
    // The template has more category buttons than this player has categories, and the spare ones
    // must be hidden.
    EXPECT_FALSE(panel->GetTransform().Find("Categories/Cat2")->GetObject()->ActiveSelf());

    panel->OnClickCategory(0);
    EXPECT_TRUE(sub->IsVisible());
    EXPECT_EQ(Recipes(), (std::vector<std::string>{"club", "saw", "hammer"}));
    EXPECT_EQ(Text(sub, "Slot2"), "Stone hammer");
    sub->OnClickSlot(2);
    EXPECT_TRUE(info->IsVisible());
    EXPECT_EQ(info->GetData(), Recipe("hammer"));
    // A cost line reads have/need: the pockets hold no stone and the hammer takes two.
    EXPECT_EQ(Text(info, "Cost0"), "Stone 0/2");
    EXPECT_EQ(Color(info, "Cost0"), (engine::Color(1, 0.4f, 0.4f, 1))) << "short: red";
    sub->OnClickSlot(2);
    EXPECT_FALSE(info->IsVisible()) << "the open recipe closes again";
    panel->OnClickCategory(0);
    EXPECT_FALSE(sub->IsVisible()) << "the open category closes again";

    // The language changes while the panels already exist, so the next category click must fill
    // them with Chinese names. English is set again because the choice is global.
    DisplayLanguage::Set(LanguageId::Chinese);
    panel->OnClickCategory(1);
    EXPECT_EQ(Text(sub, "Title"), "建筑");
    EXPECT_EQ(Text(sub, "Slot0"), "工作台");
    DisplayLanguage::Set(LanguageId::English);

    hud->OnClickCraft();
    EXPECT_FALSE(panel->IsVisible());
}

TEST_F(CraftPanelTest, SearchAndCanMakeNarrowTheListsAndTheInfoShowsHaveNeedAndUse) {
    panel->Show(true);
    // The search word is Chinese for hammer although the labels are shown in English, so a search
    // has to match names in both languages.
    panel->SetSearch("锤");
    ASSERT_EQ(panel->ShownCategories().size(), 1u);
    EXPECT_TRUE(sub->IsVisible()) << "the one matching category opens";
    EXPECT_EQ(Recipes(), std::vector<std::string>{"hammer"});
    panel->OnClickClearSearch();
    panel->OnClickCanMake();
    EXPECT_TRUE(panel->ShownCategories().empty()) << "nothing can be made with empty pockets";
    Give("log", 2);
    // The lists were last filtered with empty pockets, so they are rebuilt by hand after the logs
    // arrive.
    panel->RefreshCategories();
    ASSERT_EQ(panel->ShownCategories().size(), 2u);
    panel->OnClickCategory(0);
    EXPECT_EQ(Recipes(), std::vector<std::string>{"club"});
    sub->OnClickSlot(0);
    EXPECT_EQ(Text(info, "Cost0"), "Log 2/1");
    EXPECT_EQ(Text(info, "Cost1"), "Wood 2/2") << "the filler counts the log too";
    EXPECT_EQ(Color(info, "Cost1"), (engine::Color(1, 1, 1, 1)));
    // Crafting two at once: each is paid as it is made, and the second finds nothing left.
    info->OnClickPlus();
    EXPECT_EQ(info->quantity, 2);
    info->OnClickCraft();
    EXPECT_EQ(Count("club"), 1);
    EXPECT_FALSE(info->IsVisible());

    // The second click on the same button lifts the filter, so recipes the player cannot pay for
    // are listed again.
    panel->OnClickCanMake();
    panel->OnClickCategory(1);
    sub->OnClickSlot(0);
    EXPECT_EQ(info->GetData(), Recipe("bench"));
    EXPECT_FALSE(info->GetTransform().Find("UsedIn")->GetObject()->ActiveSelf());
    sub->ShowCategory(CatalogStore::FindGroup("cat_tools"));
    sub->OnClickSlot(1);
    EXPECT_EQ(info->GetData(), Recipe("saw"));
    // The station a recipe needs takes a cost line of its own, below the ingredients.
    EXPECT_EQ(Text(info, "Cost1"), "Near Bench");
}

TEST_F(CraftPanelTest, MixingUsesWholeStacksMakesTheFirstRecipeThatMatchesAndHandsItOver) {
    auto* mixing = engine::Object::Create("Mixing")->AddComponent<MixingPanel>();
    mixing->display_speed = 0;
    ASSERT_EQ(MixingPanel::Get(), mixing);
    PotFixture pot;
    pot.recipes = {Data("hammer"), Data("saw")};  // both need stones: the first wins
    mixing->ShowMixing(player, &pot, "");
    EXPECT_FALSE(mixing->IsVisible()) << "no storage, no panel";
    mixing->ShowMixing(player, &pot, "pot_1");
    ASSERT_TRUE(mixing->IsVisible());
    EXPECT_FALSE(mixing->CanMix());
    mixing->GetInventory()->AddItem("stone", 5, 0, "");
    mixing->GetInventory()->AddItem("log", 1, 0, "");
    ASSERT_TRUE(mixing->CanMix());
    mixing->OnClickMix();
    EXPECT_EQ(mixing->GetResult(), Data("hammer"));
    EXPECT_FALSE(mixing->HasItem(Data("stone"), 1)) << "the stack of five paid for two";
    EXPECT_TRUE(mixing->HasItem(Data("log"), 1));
    EXPECT_FALSE(mixing->CanMix()) << "the result waits to be taken";
    // It waits in the pot, not in the panel: closed and opened again it is still there, and
    // another pot does not offer it.
    mixing->Hide(true);
    PotFixture other;
    other.uid = "pot_2";
    mixing->ShowMixing(player, &other, "pot_2");
    EXPECT_EQ(mixing->GetResult(), nullptr);
    // Taking from a pot with no result must give nothing, and must not reach the hammer waiting in
    // the first pot.
    mixing->OnClickResult();
    EXPECT_EQ(Count("hammer"), 0);
    mixing->Hide(true);
    mixing->ShowMixing(player, &pot, "pot_1");
    EXPECT_EQ(mixing->GetResult(), Data("hammer"));
    mixing->OnClickResult();
    EXPECT_EQ(Count("hammer"), 1);
    EXPECT_EQ(mixing->GetResult(), nullptr);

    // Too far from the pot, the panel closes.
    pot.object->GetTransform().SetPosition({10, 0, 0});
    // The pot now stands at x = 10 while its use range is 2. The refresh is what notices the
    // distance, and closing also forgets the storage uid.
    mixing->RefreshPanel();
    EXPECT_FALSE(mixing->IsVisible());
    EXPECT_EQ(mixing->GetStorageUID(), "");
}
