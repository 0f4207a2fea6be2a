/*
 * Checks the in-game display: bars, clock, screen effects, buttons and layout. The fixture starts
 * a game from a small catalog, builds one player and a display by hand, and most tests then change
 * the game data, run a frame and read the widgets. Some call Update or a click handler directly,
 * where a full frame would disturb the state under test. The glyph and layout tests at the end
 * work on the shipped canvas template instead, and the glyph test needs no player.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "kestrow/game/AdShow.h"
#include "kestrow/player/PlayerCharacterHeat.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/ui/AttributeBar.h"
#include "kestrow/ui/HPBar.h"
#include "kestrow/ui/PlayerUI.h"
#include "kestrow/ui/ProgressBar.h"
#include "kestrow/ui/TimeClockUI.h"
#include "kestrow/ui/XPBar.h"
#include "tests/kestrow/player/PlayerFixture.h"

using namespace Kestrow;

namespace {

// The tests take their expected numbers from here: Hunger's maximum of 120, the level steps 0, 100
// and 250, the bag size of 5. Hourly change is 0, so an attribute does not drift with time. Hunger
// alone has a health loss when empty, which is what makes it the attribute for the damage flash.
const char* kHudCatalog = R"([
  {"kind": "attribute", "type": "Health", "title": "Health", "start_value": 100, "max_value": 100, "value_per_hour": 0,
   "deplete_hp_loss": 0},
  {"kind": "attribute", "type": "Hunger", "title": "Hunger", "start_value": 50, "max_value": 120,
   "value_per_hour": 0, "deplete_hp_loss": -10},
  {"kind": "attribute", "type": "Heat", "title": "Heat", "start_value": 50, "max_value": 100, "value_per_hour": 0,
   "deplete_hp_loss": 0},
  {"kind": "assets", "name": "test", "action_progress": "FX/Progress"},
  {"kind": "level", "id": "gathering", "level": 1, "xp_required": 0},
  {"kind": "level", "id": "gathering", "level": 2, "xp_required": 100},
  {"kind": "level", "id": "gathering", "level": 3, "xp_required": 250},
  {"kind": "item", "id": "backpack", "title": "Backpack", "type": "Equipment", "equip_slot": "Backpack", "bag_size": 5,
   "item_template": "Items/stone"}
])";

class HudTest : public kestrow_test::PlayerTest {
protected:
    PlayerCharacter* player = nullptr;
    PlayerUI* hud = nullptr;
    UIPanel* damage_fx = nullptr;
    UIPanel* cold_fx = nullptr;

    void SetUp() override {
        // Takes the place of PlayerTest::SetUp, which is not called here, so that the game starts
        // with this catalog.
        StartGame("hud", "hud.json", kHudCatalog);
        // The catalog refers to these two templates by name, so they are registered under the same
        // names; a bare object is enough.
        engine::TemplateLibrary::Register("Items/stone", {{"name", "stone"}});
        engine::TemplateLibrary::Register("FX/Progress", {{"name", "progress"}});
        PlayerData::NewGame("test");
        player = MakePlayer();
        // Replaces the player's attribute list with the catalog's three records, before the first
        // frame runs.
        player->Attributes()->attributes = {CatalogStore::FindAttribute(AttributeType::Health),
                                            CatalogStore::FindAttribute(AttributeType::Hunger),
                                            CatalogStore::FindAttribute(AttributeType::Heat)};
        engine::Object* root = engine::Object::Create("HUD");
        hud = root->AddComponent<PlayerUI>();
        damage_fx = Overlay(root, "DamageFX");
        cold_fx = Overlay(root, "ColdFX");
        hud->damage_fx = damage_fx;
        hud->cold_fx = cold_fx;
        Frame();
    }
    void TearDown() override {
        // The text language is shared by all texts, and the clock test leaves it on Chinese.
        // Resetting it here also works when a test stops early on a fatal failure.
        engine::UiText::SetLanguage(0);
        PlayerTest::TearDown();
    }
    static UIPanel* Overlay(engine::Object* parent, const char* name) {
        auto* p = engine::Object::Create(name, &parent->GetTransform())->AddComponent<UIPanel>();
        p->display_speed = 0;  // switches at once, so a frame shows the state
        return p;
    }
    PlayerCharacterAttribute* Attr() { return player->Attributes(); }
    // A bar of the given kind on its own object with a fill image, below `parent` when given.
    template <class Bar>
    static std::pair<Bar*, ProgressBar*> MakeBar(engine::Object* parent = nullptr) {
        // The progress bar and its fill go on the object before the bar that drives them. No test
        // links the two by hand; they belong together by sitting on one object.
        engine::Object* o = engine::Object::Create("bar", parent ? &parent->GetTransform() : nullptr);
        auto* fill = o->AddComponent<engine::UiImage>();
        auto* pb = o->AddComponent<ProgressBar>();
        pb->bar_fill = fill;
        return {o->AddComponent<Bar>(), pb};
    }
};

}  // namespace

TEST_F(HudTest, AttributeBarShowsTheRoundedValueAndMaximumOfItsPlayer) {
    auto [bar, pb] = MakeBar<AttributeBar>();
    bar->attribute = AttributeType::Hunger;
    struct Case {
        float value;
        int shown;
        float fill;
    };
    // Rounding is half to even; the maximum is the catalog's 120.
    for (Case c : {Case{0, 0, 0}, Case{37.4f, 37, 37 / 120.0f}, Case{62.5f, 62, 62 / 120.0f},
                   Case{63.5f, 64, 64 / 120.0f}, Case{120, 120, 1}}) {
        Attr()->SetAttribute(AttributeType::Hunger, c.value);
        Frame();
        EXPECT_EQ(pb->max_value, 120);
        EXPECT_EQ(pb->current_value, c.shown) << c.value;
        // The fill follows the rounded number, not the raw one: 37.4 must give 37 / 120. The raw
        // value would be about 0.003 higher, well outside the tolerance.
        EXPECT_NEAR(pb->FillAmount(), c.fill, 1e-5f) << c.value;
    }
}

TEST_F(HudTest, BarsBelowADisplayShowThatDisplaysPlayerAndOthersTheFirst) {
    PlayerCharacter* second = MakePlayer(1, {3, 0, 0});
    second->Attributes()->attributes = player->Attributes()->attributes;
    Frame();
    second->Attributes()->SetAttribute(AttributeType::Health, 25);
    engine::Object* other = engine::Object::Create("HUD2");
    // The number on the display decides for the bars below it: the bar under HUD2 shows player 1,
    // while a bar with no display above it falls back to the first player.
    other->AddComponent<PlayerUI>()->player_id = 1;
    auto [own, own_pb] = MakeBar<AttributeBar>(other);
    auto [first, first_pb] = MakeBar<AttributeBar>();
    own->attribute = first->attribute = AttributeType::Health;
    Frame();
    // Health was set to 25 for the second player and still has its start value of 100 for the
    // first, so a mix-up of players would show.
    EXPECT_EQ(own_pb->current_value, 25);
    EXPECT_EQ(first_pb->current_value, 100);
}

TEST_F(HudTest, ExperienceBarSpansTheCurrentAndNextLevelAndShowsTheLevelInBothLanguages) {
    auto [bar, pb] = MakeBar<XPBar>();
    bar->level_id = "gathering";
    auto* text = engine::Object::Create("level")->AddComponent<engine::UiText>();
    bar->level_txt = text;
    struct Case {
        int level, xp, min, max;
        float fill;
        const char *en, *zh;
    };
    for (Case c :
         {Case{1, 0, 0, 100, 0, "Level 1", "等级 1"}, Case{2, 175, 100, 250, 0.5f, "Level 2", "等级 2"},
          // The highest level has no next record: the bar is full at any experience.
          Case{3, 300, 250, 300, 1, "Level 3", "等级 3"}}) {
        player->Data()->SetLevel("gathering", c.level);
        player->Data()->SetXP("gathering", c.xp);
        Frame();
        EXPECT_EQ(pb->min_value, c.min) << c.xp;
        EXPECT_EQ(pb->max_value, c.max) << c.xp;
        // At level 2, 175 experience is 75 of the 150 between 100 and 250, which gives 0.5. At
        // level 3 the maximum is the experience itself, 300, so the bar is full.
        EXPECT_NEAR(pb->FillAmount(), c.fill, 1e-5f) << c.xp;
        // Both languages are written in the same update, whichever one is being displayed.
        EXPECT_EQ(text->text, c.en);
        EXPECT_EQ(text->text_zh, c.zh);
    }
}

TEST_F(HudTest, ClockShowsDayAndTimeInTheCurrentLanguageAndTurnsAtNoon) {
    engine::Object* o = engine::Object::Create("clock");
    auto* clock = o->AddComponent<TimeClockUI>();
    auto* day = engine::Object::Create("day", &o->GetTransform())->AddComponent<engine::UiText>();
    auto* time = engine::Object::Create("time", &o->GetTransform())->AddComponent<engine::UiText>();
    auto* fill = engine::Object::Create("fill", &o->GetTransform())->AddComponent<engine::UiImage>();
    clock->day_txt = day;
    clock->time_txt = time;
    clock->clock_fill = fill;
    struct Case {
        float day_time;
        const char* text;
        float fill;
        bool clockwise;
    };
    for (Case c : {Case{0, "0:00", 0, true}, Case{6, "6:00", 0.5f, true}, Case{12, "12:00", 1, true},
                   // After noon the dial empties over twelve hours: half at 18:00, less at 18:30.
                   Case{18, "18:00", 0.5f, false}, Case{18.5f, "18:30", 1 - 6.5f / 12, false},
                   Case{23.99f, "23:59", 0.01f / 12, false}}) {
        PlayerData::Get()->day = 3;
        PlayerData::Get()->day_time = c.day_time;
        // Update is called directly, so the clock reads exactly the time written above, with no
        // game frame in between.
        clock->Update();
        // Minutes are cut off, not rounded: 23.99 is 59.4 minutes past the hour and shows 23:59.
        EXPECT_EQ(time->Shown(), c.text);
        // Up to noon the fill is time / 12, so 6:00 gives 0.5 and noon itself still counts as the
        // filling half. At 18:30 it is 1 - 6.5 / 12, about 0.46.
        EXPECT_NEAR(fill->fill_amount, c.fill, 1e-4f) << c.day_time;
        EXPECT_EQ(fill->fill_clockwise, c.clockwise) << c.day_time;
    }
    EXPECT_EQ(day->Shown(), "DAY 3");
    engine::UiText::SetLanguage(1);
    // No Update runs after the language change: the text already holds both versions, and Shown
    // picks one.
    EXPECT_EQ(day->Shown(), "第 3 天");
}

TEST_F(HudTest, AnEmptyDrainingAttributeFlashesAtOnceThenAtMostEveryThreeSecondsWhileAHitFlashesAtOnce) {
    Frames(2);
    EXPECT_FALSE(damage_fx->IsVisible());
    // An empty Hunger costs health, so from here on each frame is a depleting one until the value
    // is raised again.
    Attr()->SetAttribute(AttributeType::Hunger, 0);
    Frame(0.1f);
    EXPECT_TRUE(damage_fx->IsVisible()) << "the first depleting frame flashes";
    Frames(12, 0.1f);  // 1.2 s: the flash is over, the interval is not
    EXPECT_FALSE(damage_fx->IsVisible());
    // About 2.2 s have passed since the flash, still inside the three seconds.
    Frames(10, 0.1f);
    EXPECT_FALSE(damage_fx->IsVisible());
    // Now about 3.2 s: the second flash started a moment ago and has not faded yet.
    Frames(10, 0.1f);  // past 3 s since the flash
    EXPECT_TRUE(damage_fx->IsVisible());

    // Above zero the draining ends, so once the running flash is over no other follows from
    // hunger.
    Attr()->SetAttribute(AttributeType::Hunger, 50);
    Frames(12, 0.1f);
    EXPECT_FALSE(damage_fx->IsVisible());
    // The event is raised by hand and checked without a frame, so the flash has to start in the
    // handler itself.
    player->Combat()->onDamaged();
    EXPECT_TRUE(damage_fx->IsVisible()) << "a hit flashes even inside the interval";
    // The hit also puts the timer at -3, the length of the interval between drain flashes.
    EXPECT_FLOAT_EQ(hud->damage_fx_timer, -3);
}

TEST_F(HudTest, FrostShowsWhileColdAndColdDamageFlashes) {
    // The fixture's player comes without the heat component, so this test adds it.
    player->GetObject()->AddComponent<PlayerCharacterHeat>();
    struct Case {
        float heat;
        bool cold, flash;
    };
    // A heat of 8 is cold but harmless, while 3 is cold enough to hurt. The 50 between them checks
    // that the frost goes away again.
    for (Case c :
         {Case{50, false, false}, Case{8, true, false}, Case{50, false, false}, Case{3, true, true}}) {
        // Four seconds outlast the three-second interval, so a flash seen below belongs to the
        // current case. These frames still run at the previous case's heat.
        Frames(40, 0.1f);  // past any earlier flash and its interval
        Attr()->SetAttribute(AttributeType::Heat, c.heat);
        Frame(0.1f);
        EXPECT_EQ(cold_fx->IsVisible(), c.cold) << c.heat;
        EXPECT_EQ(damage_fx->IsVisible(), c.flash) << c.heat;
    }
    player->Combat()->Kill();
    // Heat is still 3 from the last case, so a living player would go on flashing. Four seconds
    // are enough for the old flash to end and a new one to fall due.
    Frames(40, 0.1f);
    EXPECT_FALSE(damage_fx->IsVisible()) << "a dead player no longer flashes";
}

TEST_F(HudTest, RidingButtonFollowsTheRideAndStopsIt) {
    engine::Object* button = engine::Object::Create("ride", &hud->GetObject()->GetTransform());
    hud->riding_button = button;
    Frame();
    EXPECT_FALSE(button->ActiveSelf());
    player->Riding()->is_riding = true;
    hud->Update();  // before the ride's own step finds no mount under him and ends it
    EXPECT_TRUE(button->ActiveSelf());
    // The click ends the ride; the button is checked after the next frame, when the display has
    // seen the change.
    hud->OnClickStopRide();
    Frame();
    EXPECT_FALSE(player->IsRiding());
    EXPECT_FALSE(button->ActiveSelf());
}

TEST_F(HudTest, BagPanelShowsTheEquippedBagAndHidesWithoutOne) {
    auto* bag = engine::Object::Create("bag", &hud->GetObject()->GetTransform())->AddComponent<UIPanel>();
    bag->display_speed = 0;
    hud->bag_panel = bag;
    Frame();
    EXPECT_FALSE(bag->IsVisible());
    // The bag goes straight into the equipment data, under the unique id "bag1".
    player->Inventory()->EquipData()->EquipItem(EquipSlot::Backpack, "backpack", 0, "bag1");
    Frame();
    EXPECT_TRUE(bag->IsVisible());
    // The display names the bag by the id of the equipped piece, not by its catalog id "backpack".
    // The size of 5 does come from the catalog record.
    EXPECT_EQ(hud->ShownBag(), "bag1");
    EXPECT_EQ(hud->ShownBagSize(), 5);
    player->Inventory()->EquipData()->UnequipItem(EquipSlot::Backpack);
    Frame();
    EXPECT_FALSE(bag->IsVisible());
    EXPECT_EQ(hud->ShownBag(), "");
}

TEST_F(HudTest, ButtonsRecordTheAdPlacementsTheyWouldSend) {
    auto* craft = engine::Object::Create("craft", &hud->GetObject()->GetTransform())->AddComponent<UIPanel>();
    craft->display_speed = 0;
    hud->craft_panel = craft;
    int cancelled = 0;
    // Opening the crafting panel has to raise this event once, so the count is read before the
    // second click.
    hud->onCancelSelection.Add([&] { cancelled++; });
    hud->OnClickCraft();
    EXPECT_TRUE(craft->IsVisible());
    EXPECT_EQ(cancelled, 1);
    hud->OnClickCraft();
    EXPECT_FALSE(craft->IsVisible());

    auto [bar, pb] = MakeBar<AttributeBar>();
    bar->Video("Hunger");
    // The craft button records "108" on both clicks, the opening and the closing one, and the
    // video adds "109".
    EXPECT_EQ(AdShow::SentPlacements(), (std::vector<std::string>{"108", "108", "109"}));
    // The attribute asked for is left in the settings under this key.
    EXPECT_EQ(engine::Settings::GetString("AddAttribute1"), "Hunger");
    EXPECT_EQ(AdShow::OpenedPanels(), std::vector<std::string>{"AdMsgPanel"});

    // The bar outlives its player here. With no attributes to be found, the call must leave the
    // list at three entries.
    engine::Object::Destroy(player->GetObject());
    Frame();
    bar->Video("Health");
    EXPECT_EQ(AdShow::SentPlacements().size(), 3u) << "no video without a player's attributes";
}

TEST_F(HudTest, VisibilityOfTheDisplaysAndWhichPlayerTheyShow) {
    EXPECT_EQ(PlayerUI::Get(0), hud);
    // An id that no display carries gives null, not the first display.
    EXPECT_EQ(PlayerUI::Get(4), nullptr);
    EXPECT_EQ(PlayerUI::GetFirst(), hud);
    EXPECT_EQ(hud->GetPlayer(), player);
    EXPECT_TRUE(PlayerUI::IsUIVisible());
    PlayerUI::HideUI();
    EXPECT_FALSE(PlayerUI::IsUIVisible());
    PlayerUI::ShowUI();
    EXPECT_TRUE(PlayerUI::IsUIVisible());
    // Takes away the one display there is, so the next check covers the empty case: with nothing
    // to show, the answer is false and not a leftover true.
    engine::Object::Destroy(hud->GetObject());
    Frame();
    EXPECT_FALSE(PlayerUI::IsUIVisible()) << "no display at all";
}

TEST_F(HudTest, HealthBarShowsOnlyWhileHurtAndGoesWithItsTarget) {
    engine::Object* target = engine::Object::Create("tree");
    engine::Object* o = engine::Object::Create("hp", &target->GetTransform());
    auto* fill = o->AddComponent<engine::UiImage>();
    auto* group = o->AddComponent<engine::UiAlphaGroup>();
    auto* hp = o->AddComponent<HPBar>();
    hp->fill = fill;
    hp->canvas_group = group;
    hp->SetTarget(target, 100, 100);
    Frame();
    EXPECT_FLOAT_EQ(fill->fill_amount, 1);
    // At full health the bar is transparent but still there, and it keeps its fill up to date.
    EXPECT_FLOAT_EQ(group->alpha, 0);
    hp->target_hp = 40;
    Frame();
    // 40 of 100 health gives 0.4, and being hurt brings the bar to full opacity.
    EXPECT_FLOAT_EQ(fill->fill_amount, 0.4f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // The reference turns false once the component is destroyed, whereas the raw pointer would be
    // left dangling and must not be used after that.
    engine::Ref<HPBar> ref = hp;
    hp->target_dead = true;
    // Two frames leave room for the bar to notice the death and for its removal to be carried out.
    Frame();
    Frame();
    EXPECT_FALSE(ref) << "a dead target takes its bar";
}

namespace {
// Every string of the canvas template and of the interface texts, both languages.
void CollectTexts(const nlohmann::json& j, std::vector<std::string>& out) {
    // An array is walked element by element and then leaves at the next check, since it is not an
    // object. Plain values leave there too.
    if (j.is_array())
        for (const auto& e : j) CollectTexts(e, out);
    if (!j.is_object()) return;
    // A missing "type" counts as empty. If the key is present it must hold a string, because the
    // JSON library throws on another type.
    if (j.value("type", "") == "UiText")
        for (const char* f : {"text", "text_zh"})
            if (j.contains(f) && !j[f].get<std::string>().empty()) out.push_back(j[f]);
    // Goes on below a text as well, so texts nested inside other components or child objects are
    // found at any depth.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it->is_structured()) CollectTexts(*it, out);
}
}  // namespace

TEST(HudGlyphs, TheFontDrawsEveryCharacterOfTheHudInBothLanguages) {
    const std::string root = KESTROW_SOURCE_DIR;
    std::vector<std::string> texts;
    std::ifstream canvas(root + "/content/templates/UI/CanvasMobile.json");
    // A file that cannot be opened reads as empty input, and the parser throws on that, so a wrong
    // path fails the test.
    const nlohmann::json canvas_json = nlohmann::json::parse(canvas);
    CollectTexts(canvas_json, texts);
    std::ifstream table(root + "/content/text/interface.json");
    const nlohmann::json table_json = nlohmann::json::parse(table);
    for (auto it = table_json.begin(); it != table_json.end(); ++it)
        for (const char* lang : {"en", "zh"}) {
            std::string s = it->value(lang, "");
            // The placeholder is filled with all ten digits, so the font is checked for every
            // number that could appear there.
            if (const auto at = s.find("{n}"); at != std::string::npos) s.replace(at, 3, "1234567890");
            // Empty strings are kept here, unlike in CollectTexts: an entry that lacks one
            // language arrives as an empty text and fails the width check below.
            texts.push_back(s);
        }
    // Guards against the loop below passing because next to nothing was collected.
    ASSERT_GT(texts.size(), 20u);
    // This is a plain TEST without the fixture, so it clears the game state itself, before and
    // after.
    kestrow_test::ResetGame();
    engine::Object* o = engine::Object::Create("probe");
    o->AddComponent<engine::UiRect>()->size_delta = {2000, 60};
    auto* probe = o->AddComponent<engine::UiText>();
    probe->font_size = 18;
    for (const std::string& s : texts) {
        probe->SetText(s);
        EXPECT_GT(probe->PreferredWidth(), 0) << s;
        EXPECT_EQ(probe->MissingGlyphs(), 0) << s;
    }
    kestrow_test::ResetGame();
}

TEST_F(HudTest, TheHudFitsInsideSafeMarginsFromPhonesToTabletsWithNoTextBelowFourteenPixelsAt720) {
    const std::string old_root = engine::TemplateLibrary::Root();
    engine::TemplateLibrary::SetRoot(std::string(KESTROW_SOURCE_DIR) + "/content/templates");
    engine::Object* root = engine::TemplateLoader::Instantiate("UI/CanvasMobile", engine::Vec3(0));
    engine::TemplateLibrary::SetRoot(old_root);
    ASSERT_NE(root, nullptr);
    auto* canvas = root->GetComponent<engine::UiCanvas>();
    ASSERT_NE(canvas, nullptr);
    engine::Transform* hud_root = root->GetTransform().Find("GameplayUI/PlayerUI");
    ASSERT_NE(hud_root, nullptr);
    struct Box {
        engine::Vec2 min, max;
    };
    // Gives a widget's corners in canvas units. A missing path is reported with EXPECT, since
    // gtest's ASSERT cannot be used in a function that returns a value, and the zero box lets the
    // other widgets still be checked.
    auto box = [&](const char* path) {
        engine::Transform* t = hud_root->Find(path);
        EXPECT_NE(t, nullptr) << path;
        auto* r = t ? t->GetObject()->GetComponent<engine::UiRect>() : nullptr;
        if (!r) return Box{};
        return Box{r->ToCanvas().Apply(r->RectMin()), r->ToCanvas().Apply(r->RectMax())};
    };
    // 720p, a tall narrow phone, a small old phone, a 4:3 tablet.
    for (engine::Vec2 screen : {engine::Vec2(1280, 720), engine::Vec2(2400, 1080), engine::Vec2(854, 480),
                                engine::Vec2(1024, 768)}) {
        engine::UiSystem::Get().SetScreenSize(screen);
        // No frame runs here, so the layout has to be redone by hand after the screen size
        // changes; otherwise the boxes would be those of the previous screen.
        canvas->LayoutTree();
        // Canvas coordinates have their origin in the middle, so the edges lie at minus and plus
        // half the size.
        const engine::Vec2 half = canvas->CanvasSize() / 2.0f;
        constexpr float kMargin = 20;  // canvas units kept clear at every edge
        for (const char* path : {"Status", "Clock", "Gold", "RidingButton", "BuildMode"}) {
            const Box b = box(path);
            EXPECT_GE(b.min.x, -half.x + kMargin) << path << " at " << screen.x << "x" << screen.y;
            EXPECT_LE(b.max.x, half.x - kMargin) << path << " at " << screen.x << "x" << screen.y;
            EXPECT_GE(b.min.y, -half.y + kMargin) << path << " at " << screen.x << "x" << screen.y;
            EXPECT_LE(b.max.y, half.y - kMargin) << path << " at " << screen.x << "x" << screen.y;
        }
        const Box status = box("Status"), clock = box("Clock"), gold = box("Gold");
        // Clock and gold may start at different places; the one further left decides, and 20 units
        // must stay free before it.
        EXPECT_LT(status.max.x + 20, std::min(clock.min.x, gold.min.x))
            << "the plates never touch at " << screen.x;
    }
    engine::UiSystem::Get().SetScreenSize({1280, 720});
    // The last screen in the loop was the tablet, so the scale factor has to be worked out again
    // for 720p.
    canvas->LayoutTree();
    // Font sizes are in canvas units. Multiplied by the scale factor they become screen pixels,
    // which is what the limit of 14 is about.
    for (engine::UiText* t : hud_root->GetObject()->GetComponentsInChildren<engine::UiText>(true))
        EXPECT_GE(t->font_size * canvas->ScaleFactor(), 14) << t->GetObject()->name;
}
