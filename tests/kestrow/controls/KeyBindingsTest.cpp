#include "ControlsFixture.h"
#include "engine/core/Settings.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/game/TheGame.h"

using namespace engine;
using Kestrow::KeyBindings;
using Kestrow::PlayerControls;

namespace {
class KeyBindingsTest : public kestrow_test::ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        KeyBindings::ResetAll();
        KeyBindings::SetCapturing(false);
    }
    void TearDown() override {
        KeyBindings::ResetAll();
        KeyBindings::SetCapturing(false);
        ControlsFixture::TearDown();
    }
    static PlayerControls* MakeControls() {
        return Object::Create("controls")->AddComponent<PlayerControls>();
    }
    // Presses a key for one frame; true when the controls saw a jump in it.
    static bool Jumps(PlayerControls* c, Key k) {
        Input::InjectKey(k, true);
        Frame();
        const bool jumped = c->IsPressJump();
        Input::InjectKey(k, false);
        Frame();
        return jumped;
    }
};
}  // namespace

TEST_F(KeyBindingsTest, ARebindAppliesAtOnceAndTheOldKeyGoesQuiet) {
    PlayerControls* c = MakeControls();
    Frame();
    EXPECT_TRUE(Jumps(c, Key::LeftControl));
    EXPECT_EQ(KeyBindings::SetKey("jump", Key::J), "") << "J was free";
    EXPECT_TRUE(Jumps(c, Key::J));
    EXPECT_FALSE(Jumps(c, Key::LeftControl));
    EXPECT_EQ(c->jump_key, Key::J) << "the field shows the binding";
    EXPECT_EQ(Settings::GetString("bind.jump"), "j") << "kept in the store";

    // While the controls page waits for a key, the game reads none.
    KeyBindings::SetCapturing(true);
    EXPECT_FALSE(Jumps(c, Key::J));
    KeyBindings::SetCapturing(false);

    // Moving is an action too.
    KeyBindings::SetKey("move_up", Key::I);
    Input::InjectKey(Key::I, true);
    Frame();
    EXPECT_EQ(c->GetMove(), Vec2(0, 1));
    Input::InjectKey(Key::I, false);
}

TEST_F(KeyBindingsTest, ATakenKeyIsSwappedOrClearedWithinItsKindOnly) {
    // Space is the use key: a swap hands use the old jump key, a clear leaves it none.
    EXPECT_EQ(KeyBindings::Conflict("jump", Key::Space), "act");
    EXPECT_EQ(KeyBindings::SetKey("jump", Key::Space, true), "act");
    EXPECT_EQ(KeyBindings::Keys("act"), std::vector<Key>{Key::LeftControl});
    EXPECT_EQ(KeyBindings::SetKey("attack", Key::LeftControl, false), "act");
    EXPECT_TRUE(KeyBindings::Keys("act").empty());
    // Panel actions live apart from world actions: Return may jump and still pick.
    EXPECT_EQ(KeyBindings::Conflict("jump", Key::Return), "");
    EXPECT_EQ(KeyBindings::Conflict("cancel", Key::Return), "select");

    KeyBindings::Reset(KeyBindings::Device::Keys);
    EXPECT_EQ(KeyBindings::Keys("act"), std::vector<Key>{Key::Space});
    EXPECT_FALSE(Settings::HasKey("bind.act"));
}

TEST_F(KeyBindingsTest, PadButtonsAndTheDeadZoneGoThroughTheBindings) {
    Kestrow::TheGame::SetMobileForTests(false);  // a desktop takes a plugged-in pad as chosen
    PlayerControls* c = MakeControls();
    Input::InjectPadConnected(true);
    Frame();
    ASSERT_TRUE(c->gamepad_linked);
    KeyBindings::SetButton("jump", PadButton::Y);  // craft had Y: it takes B
    EXPECT_EQ(KeyBindings::Buttons("craft"), std::vector<PadButton>{PadButton::B});
    Input::InjectPadButton(PadButton::Y, true);
    Frame();
    EXPECT_TRUE(c->IsPressJump());
    EXPECT_FALSE(c->IsPressCraft());
    Input::InjectPadButton(PadButton::Y, false);
    Input::InjectPadButton(PadButton::B, true);
    Frame();
    EXPECT_FALSE(c->IsPressJump());
    EXPECT_TRUE(c->IsPressCraft());
    Input::InjectPadButton(PadButton::B, false);

    KeyBindings::SetDeadZone(0.2f);
    struct Case {
        Vec2 in;
        float out_x;
    } cases[] = {{{0.1f, 0}, 0}, {{0.2f, 0}, 0}, {{0.6f, 0}, 0.5f}, {{1, 0}, 1}};
    for (const Case& k : cases) EXPECT_NEAR(KeyBindings::ApplyDeadZone(k.in).x, k.out_x, 1e-5f) << k.in.x;
    Input::InjectPadAxis(PadAxis::LeftX, 0.15f);
    Frame();
    EXPECT_EQ(c->GetMove(), Vec2(0)) << "a resting stick's drift is no walk";
    Input::InjectPadConnected(false);
}
