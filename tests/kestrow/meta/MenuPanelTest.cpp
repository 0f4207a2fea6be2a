// The menus' own rules: the skin shop, the lost and pause panels' costs, the options and the
// repair of a damaged settings store.
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiText.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/GameOptions.h"
#include "kestrow/meta/LostPanel.h"
#include "kestrow/meta/MenuKeyNav.h"
#include "kestrow/meta/PausePanel_New.h"
#include "kestrow/meta/PlayerSkin.h"
#include "kestrow/meta/ScreenOptions.h"
#include "kestrow/meta/SettingPanel.h"
#include "kestrow/meta/SkinShopPanel.h"
#include "kestrow/meta/Skins.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"
#include "tests/kestrow/meta/MetaFixture.h"

using engine::Settings;
using kestrow_test::MetaTest;

namespace {
// A missing path counts as not shown. ActiveSelf looks at the object's own switch, not at its
// parents.
bool Shown(BasePanel* panel, const std::string& path) {
    engine::Transform* t = panel->GetObject()->GetTransform().Find(path);
    return t && t->GetObject()->ActiveSelf();
}
std::string Text(BasePanel* panel, const std::string& path) {
    engine::Transform* t = panel->GetObject()->GetTransform().Find(path);
    auto* text = t ? t->GetObject()->GetComponent<engine::UiText>() : nullptr;
    return text ? text->Shown() : "<none>";
}
}  // namespace

TEST_F(MetaTest, TheShopSellsAtItsPriceAndExactlyOneSkinIsWorn) {
    SkinShopPanel* shop = UIManager::ShowPanel<SkinShopPanel>();
    ASSERT_NE(shop, nullptr);
    Frame();
    // First opening: the first skin worn, the others priced.
    EXPECT_TRUE(Shown(shop, "Form/Skins/Skin0/Used"));
    EXPECT_FALSE(Shown(shop, "Form/Skins/Skin0/Buy"));
    // The price equals the skin's number: skin 1 costs 1 ticket and reads "X1", skin 3 costs 3 and
    // reads "X3".
    for (int id : {1, 2, 3}) {
        const std::string item = "Form/Skins/Skin" + std::to_string(id);
        EXPECT_TRUE(Shown(shop, item + "/Buy")) << id;
        EXPECT_EQ(Text(shop, item + "/Price/Text"), "X" + std::to_string(id));
    }
    // Opening the shop stores the first skin as worn. The states used below are 0 for not owned, 1
    // for owned and 2 for worn.
    EXPECT_EQ(Settings::GetInt("ZelmoItemSkin0"), 2);

    // Too few tickets: the ticket panel, nothing spent or marked.
    BrawnManager::SetCoins(2);
    // Skin 3 costs 3 and there are 2 tickets. The purchase must stop before it touches either the
    // balance or the state.
    shop->Buy(3);
    EXPECT_NE(UIManager::GetPanel<GetCoinsPanel>(), nullptr);
    EXPECT_EQ(BrawnManager::Coins(), 2);
    EXPECT_EQ(Skins::State(3), 0);

    // The exact price leaves nothing.
    BrawnManager::SetCoins(4);
    // 4 tickets pay for skin 1 and skin 3, as 4 - 1 - 3 = 0. The last purchase spends exactly what
    // is left, so a price equal to the balance must be accepted.
    shop->Buy(1);
    shop->Buy(3);
    EXPECT_EQ(BrawnManager::Coins(), 0);
    EXPECT_TRUE(Shown(shop, "Form/Skins/Skin3/Use"));
    shop->Buy(3);  // owned already: nothing more to pay
    EXPECT_EQ(Skins::State(3), 1);

    shop->Use(1);
    // Skin 1 was put on just before, so changing to 3 has to set it back from 2 to 1. Skin 0, worn
    // at the start, also ends as owned.
    shop->Use(3);
    EXPECT_EQ(Skins::State(0), 1);
    EXPECT_EQ(Skins::State(1), 1);
    EXPECT_EQ(Skins::State(3), 2);
    EXPECT_EQ(Settings::GetInt("CurrentZelmoSkinNum"), 3);
    EXPECT_TRUE(Shown(shop, "Form/Skins/Skin3/Used"));
    shop->Use(2);  // not owned: no change
    EXPECT_EQ(Skins::Current(), 3);
}

TEST_F(MetaTest, WearablesShowOnlyForAnIndexFromZeroToThree) {
    // The pairs hold the stored index and the index expected to show. -1 and 4 lie just outside 0
    // to 3; their expected -1 matches no i in the loop below, so all four objects must be off.
    for (auto [key, shown] : std::vector<std::pair<int, int>>{{-1, -1}, {4, -1}, {2, 2}, {0, 0}}) {
        Settings::SetInt(WearEquip::kKey, key);
        engine::Object* root = engine::Object::Create("Wearer");
        std::vector<engine::Object*> wears;
        for (int i = 0; i < 4; ++i) wears.push_back(engine::Object::Create("W", &root->GetTransform()));
        auto* equip = root->AddComponent<WearEquip>();
        // Init reads this list, so it has to be filled before the call.
        for (engine::Object* w : wears) equip->wears.emplace_back(w);
        equip->Init();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(wears[i]->ActiveSelf(), i == shown) << key << " " << i;
    }
}

TEST_F(MetaTest, ARestartAfterDeathAsksForATicketFirstThenStaminaAndTimeRunsEitherWay) {
    struct Case {
        int tickets, stamina;
        const char* opens;
    };
    // With neither resource, the ticket panel opens, which shows that tickets are checked before
    // stamina. Five stamina do not help without a ticket, and two tickets lead on to the stamina
    // panel.
    for (const Case& c :
         std::vector<Case>{{0, 0, "GetCoinsPanel"}, {0, 5, "GetCoinsPanel"}, {2, 0, "BrawnPanel"}}) {
        BrawnManager::SetCoins(c.tickets);
        BrawnManager::SetBrawns(c.stamina);
        LostPanel* lost = UIManager::ShowPanel<LostPanel>();
        ASSERT_NE(lost, nullptr);
        // Stops the clock by hand so that the check for 1 proves Restart started it again, even
        // though it returned false.
        engine::Time::SetTimeScale(0);
        EXPECT_FALSE(lost->Restart());
        EXPECT_EQ(engine::Time::TimeScale(), 1);
        EXPECT_NE(UIManager::GetPanelByName(c.opens), nullptr) << c.opens;
        // A refused restart costs nothing. In the third case the 2 tickets must not be taken
        // before the missing stamina is noticed.
        EXPECT_EQ(BrawnManager::Coins(), c.tickets);
        EXPECT_EQ(BrawnManager::Brawns(), c.stamina);
        UIManager::HidePanelByName(c.opens);
        // Gives the hidden panel time to go before the next case, which may open the same panel.
        Frames(40);
    }
}

TEST_F(MetaTest, ThePausePanelStopsTheClockAndARestartWithoutStaminaKeepsItOpen) {
    PausePanel_New* pause = UIManager::ShowPanel<PausePanel_New>();
    ASSERT_NE(pause, nullptr);
    // Opening the panel is enough to stop the clock; no button was pressed.
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    BrawnManager::SetBrawns(0);
    pause->OnRestart();
    // The clock goes from 0 to 1 although the restart was refused and the pause panel is still
    // open.
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_NE(UIManager::GetPanel<BrawnPanel>(), nullptr);
    // Lets a closing panel finish. Without these frames, finding the pause panel below could just
    // mean that it was still on its way out.
    Frames(60);
    EXPECT_NE(UIManager::GetPanel<PausePanel_New>(), nullptr);
    pause->OnResume();
    Frames(60);
    EXPECT_EQ(UIManager::GetPanel<PausePanel_New>(), nullptr);
}

TEST_F(MetaTest, OptionsApplyAtOnceAndStayInTheStore) {
    GameOptions::SetTextSize(2);
    EXPECT_FLOAT_EQ(engine::UiText::Scale(), 1.2f);
    // Profile 0 sets a cap of 30 frames and shadow level 0. The renderer is asked directly, to
    // show that the choice takes effect without a restart.
    GameOptions::SetBattery(0);
    EXPECT_FALSE(engine::RenderSystem::Get().ShadowsAllowed());
    EXPECT_EQ(GameOptions::Describe()["frame_cap"], 30);
    // The profile is a preset of the screen page's frame cap and shadows, which can change after.
    EXPECT_EQ(ScreenOptions::FrameCap(), 30);
    EXPECT_EQ(ScreenOptions::Shadows(), 0);
    // Shadows are changed on their own after the profile. The profile writes the screen options
    // once and does not hold them, so the later choice wins.
    ScreenOptions::SetShadows(1);
    EXPECT_TRUE(engine::RenderSystem::Get().ShadowsAllowed());
    ScreenOptions::SetFrameCap(0);
    EXPECT_EQ(GameOptions::Describe()["frame_cap"], 0);
    // Choosing a profile again overwrites the single choices: the cap goes from 0 to 60 and the
    // shadows from 1 to 2.
    GameOptions::SetBattery(1);
    EXPECT_EQ(ScreenOptions::FrameCap(), 60);
    EXPECT_EQ(ScreenOptions::Shadows(), 2);
    // Puts shadows off once more, so the last check of this test sees profile 1 turn them on
    // again.
    GameOptions::SetBattery(0);
    GameOptions::SetAutosaveHours(-2);
    EXPECT_EQ(GameOptions::AutosaveHours(), 0) << "a negative interval turns the timer off";
    GameOptions::SetLanguageSetting("zh");
    EXPECT_TRUE(LanguageManager::IsChinese());
    EXPECT_EQ(Settings::GetString(LanguageManager::kSettingsKey), "zh");
    GameOptions::SetLanguageSetting("");
    EXPECT_FALSE(Settings::HasKey(LanguageManager::kSettingsKey)) << "the device's language again";
    // Text scale and shadows live outside the settings store, so they are put back for later tests
    // in the same process. Size 1 is scale 1.0.
    GameOptions::SetTextSize(1);
    GameOptions::SetBattery(1);
    EXPECT_FLOAT_EQ(engine::UiText::Scale(), 1.0f);
    EXPECT_TRUE(engine::RenderSystem::Get().ShadowsAllowed());
}

TEST_F(MetaTest, DamagedSettingsAreRepairedToTheirDefaultsWithALogLine) {
    // key names the setting expected in the log line, damage writes a bad value and repaired
    // checks the result. Functions are used because the values differ in type and some checks
    // involve two settings.
    struct Case {
        const char* key;
        std::function<void()> damage;
        std::function<bool()> repaired;
    };
    // Covers values of the wrong type, out of range or in conflict. A revive count of 2.5 becomes
    // 0 and is not rounded, and a volume of 3.5 becomes 1. With skins 0 and 1 both marked as worn,
    // skin 1 falls back to owned. The default of -1 given to GetInt tells a stored 0 from a
    // missing key.
    const std::vector<Case> cases = {
        {"Brawns", [] { Settings::SetInt("Brawns", -3); }, [] { return BrawnManager::Brawns() == 10; }},
        {"2DReviveTimes", [] { Settings::SetString("2DReviveTimes", "lots"); },
         [] { return Settings::GetInt("2DReviveTimes", -1) == 0; }},
        {"2DReviveTimes", [] { Settings::SetFloat("2DReviveTimes", 2.5f); },
         [] { return Settings::GetInt("2DReviveTimes", -1) == 0; }},
        {"CurrentZelmoSkinNum", [] { Settings::SetInt("CurrentZelmoSkinNum", 9); },
         [] { return Skins::Current() == 0 && Skins::State(0) == 2; }},
        {"ZelmoItemSkin2", [] { Settings::SetInt("ZelmoItemSkin2", 7); },
         [] { return Skins::State(2) == 0; }},
        {"ZelmoItemSkin1",
         [] { Settings::SetInt("ZelmoItemSkin0", 2), Settings::SetInt("ZelmoItemSkin1", 2); },
         [] { return Skins::State(1) == 1 && Skins::State(0) == 2; }},
        {"text_size", [] { Settings::SetInt("text_size", 7); },
         [] { return Settings::GetInt("text_size") == 1; }},
        {"autosave_hours", [] { Settings::SetString("autosave_hours", "often"); },
         [] { return Settings::GetFloat("autosave_hours") == 3; }},
        {"language", [] { Settings::SetString("language", "fr"); },
         [] { return !Settings::HasKey("language"); }},
        {"render_scale", [] { Settings::SetInt("render_scale", 20); },
         [] { return ScreenOptions::RenderScale() == 100 && Settings::GetInt("render_scale") == 100; }},
        {"shadow_quality", [] { Settings::SetString("shadow_quality", "ultra"); },
         [] { return ScreenOptions::Shadows() == 2; }},
        {"frame_cap", [] { Settings::SetInt("frame_cap", 45); },
         [] { return ScreenOptions::FrameCap() == 60; }},
        {"vsync", [] { Settings::SetInt("vsync", 3); }, [] { return ScreenOptions::Vsync(); }},
        {"music_volume", [] { Settings::SetFloat("music_volume", 3.5f); },
         [] { return Settings::GetFloat("music_volume") == 1; }},
        {"effects_volume", [] { Settings::SetString("effects_volume", "loud"); },
         [] { return Settings::GetFloat("effects_volume") == 1; }},
    };
    for (const Case& c : cases) {
        // Starts from an empty store, so the repair and its log line can come only from this
        // case's damage.
        Settings::DeleteAll();
        // BrawnManager keeps values of its own; without this the stamina check could see a number
        // from before the damage.
        BrawnManager::ResetCache();
        engine::Log::Clear();
        c.damage();
        EXPECT_TRUE(GameOptions::Repair()) << c.key;
        EXPECT_TRUE(c.repaired()) << c.key;
        EXPECT_TRUE(engine::Log::Contains(std::string("Settings: ") + c.key)) << c.key;
        // A second run must find nothing. A default that the check itself rejects would be
        // repaired again and again, and would fail here.
        EXPECT_FALSE(GameOptions::Repair()) << c.key << ": once repaired, nothing more to do";
    }
    Settings::DeleteAll();
    Settings::SetInt("Brawns", 4);
    EXPECT_FALSE(GameOptions::Repair()) << "sound values are left alone";
}

// A pad on a menu screen: the first push marks the screen's first button, the cross walks to
// the nearest button that way, A presses it and B takes the screen's way back. The world's own
// panel keys do not see the presses meanwhile.
TEST_F(MetaTest, APadWalksAMenuScreenPressesItsButtonsAndLeavesByItsWayBack) {
    using engine::Input;
    using engine::PadButton;
    // Input state is shared, so keys or buttons left down by another test must not count as
    // presses here.
    Input::Reset();
    SettingPanel* settings = UIManager::ShowPanel<SettingPanel>();
    ASSERT_NE(settings, nullptr);
    MenuKeyNav* nav = UIManager::Canvas()->GetObject()->GetComponent<MenuKeyNav>();
    ASSERT_NE(nav, nullptr) << "the meta-game canvas steers its panels";
    // The world's controls exist beside the menu so that the end of the test can ask whether they
    // see a key the menu takes.
    auto* controls = engine::Object::Create("Controls")->AddComponent<Kestrow::PlayerControls>();
    // Lets the panel finish opening before input arrives.
    Frames(60);
    Input::InjectPadConnected(true);
    // EndFrame closes the input frame, so a press counts as new for one frame only.
    auto step = [] {
        Frame();
        Input::EndFrame();
    };
    // One frame down and one frame up, so pushing the same button twice gives two presses instead
    // of one long hold.
    auto press = [&](PadButton b) {
        Input::InjectPadButton(b, true);
        step();
        Input::InjectPadButton(b, false);
        step();
    };
    // Nothing is marked yet, so this push only puts the mark on Close. The loop below then moves
    // one button per push.
    press(PadButton::DpadDown);
    EXPECT_EQ(nav->FocusedPath(), "SettingPanel/Form/Close");
    for (const char* below : {"Controls", "MusicOpen", "SoundOpen", "TextSize"}) {
        press(PadButton::DpadDown);
        EXPECT_EQ(nav->FocusedPath(), std::string("SettingPanel/Form/") + below);
    }
    // Up and down again has to end on TextSize, so the A press below acts on a known button.
    press(PadButton::DpadUp);
    press(PadButton::DpadDown);
    const int size = GameOptions::TextSize();
    press(PadButton::A);
    // The button steps through the sizes and wraps: from the last one, kTextSizes - 1, it goes
    // back to 0.
    EXPECT_EQ(GameOptions::TextSize(), (size + 1) % GameOptions::kTextSizes) << "A pressed the text size";

    Input::InjectKey(engine::Key::Escape, true);
    // Calls Frame() without step(), because IsPressPause has to be asked while the Escape press
    // still belongs to the current frame.
    Frame();
    EXPECT_FALSE(controls->IsPressPause()) << "the world's pause key stands aside for the menu";
    Input::EndFrame();
    Input::InjectKey(engine::Key::Escape, false);
    EXPECT_TRUE(settings->Hiding()) << "Escape took the way back";
    // Hiding() is already true, but the panel stays registered until it has finished closing;
    // after these frames it must be gone.
    Frames(90);
    EXPECT_EQ(UIManager::GetPanel<SettingPanel>(), nullptr);
    // Takes the pad away again, as a connected pad would carry over into later tests.
    Input::InjectPadConnected(false);
}
