#include "ControlsFixture.h"
#include "engine/scene/Template.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsGamepad.h"

using namespace engine;
using Kestrow::PlayerControls;
using Kestrow::PlayerControlsGamepad;

namespace {
class PlayerControlsTest : public kestrow_test::ControlsFixture {
protected:
    // Fields set before the component wakes, as content sets them.
    PlayerControls* Make(int id = 0) {
        Object* o = Object::Create("controls");
        o->SetActive(false);
        auto* c = o->AddComponent<PlayerControls>();
        c->player_id = id;
        o->SetActive(true);
        return c;
    }
    static void Hold(std::initializer_list<Key> keys, bool down = true) {
        for (Key k : keys) Input::InjectKey(k, down);
    }
};
}  // namespace

TEST_F(PlayerControlsTest, KeysGiveClampedDirectionsAndTheMenuPulsesOnce) {
    PlayerControls* c = Make();
    struct Case {
        std::initializer_list<Key> keys;
        Vec2 move;
    } cases[] = {
        {{Key::W}, {0, 1}},
        {{Key::D, Key::A}, {0, 0}},
        {{Key::W, Key::D}, {0.70710677f, 0.70710677f}},
        {{Key::S, Key::A, Key::D}, {0, -1}},
    };
    for (auto& cs : cases) {
        Hold(cs.keys);
        Frame();
        EXPECT_NEAR(c->GetMove().x, cs.move.x, 1e-5f);
        EXPECT_NEAR(c->GetMove().y, cs.move.y, 1e-5f);
        Hold(cs.keys, false);
        Frame();
    }
    // W and the up arrow: move (0, 1), one menu pulse of (0, 2), one interface pulse.
    Hold({Key::W, Key::UpArrow});
    Frame();
    EXPECT_EQ(c->GetMove(), Vec2(0, 1));
    EXPECT_EQ(c->GetMenuMove(), Vec2(0, 2));
    EXPECT_TRUE(c->IsMenuPressUp());
    EXPECT_TRUE(c->IsUIPressUp());
    EXPECT_EQ(c->GetFreelook(), Vec2(0));  // arrows look only with a gamepad
    Frame(3);
    EXPECT_EQ(c->GetMove(), Vec2(0, 1));
    EXPECT_EQ(c->GetMenuMove(), Vec2(0));
    EXPECT_FALSE(c->IsUIPressAny());
    // Let go and push again: a new pulse.
    Hold({Key::W, Key::UpArrow}, false);
    Frame();
    Hold({Key::LeftArrow});
    Frame();
    EXPECT_EQ(c->GetMenuMove(), Vec2(-1, 0));
    EXPECT_TRUE(c->IsUIPressLeft());
}

TEST_F(PlayerControlsTest, PressFlagsLastOnlyTheFrameOfTheKeyDown) {
    PlayerControls* c = Make();
    Hold({Key::Space, Key::Return, Key::Escape, Key::Backspace});
    EXPECT_TRUE(PlayerControls::IsPressedByName("space"));
    EXPECT_FALSE(PlayerControls::IsPressedByName("return key that does not exist"));
    Frame();
    EXPECT_TRUE(c->IsPressAction());
    EXPECT_TRUE(c->IsPressMenuAccept());
    EXPECT_TRUE(c->IsPressUISelect());
    EXPECT_TRUE(c->IsPressPause());
    EXPECT_TRUE(c->IsPressMenuCancel());
    EXPECT_TRUE(c->IsPressUICancel());
    EXPECT_FALSE(c->IsPressAttack());
    Frame();  // still held
    EXPECT_FALSE(c->IsPressAction());
    EXPECT_FALSE(c->IsPressMenuAccept());
    EXPECT_FALSE(c->IsPressPause());
    EXPECT_FALSE(PlayerControls::IsPressedByName("space"));
    // A press and release between two frames still counts once.
    Input::InjectKey(Key::LeftShift, true);
    Input::InjectKey(Key::LeftShift, false);
    Frame();
    EXPECT_TRUE(c->IsPressAttack());
    Frame();
    EXPECT_FALSE(c->IsPressAttack());
    // Q and E together cancel.
    Hold({Key::Q, Key::E});
    Frame();
    EXPECT_EQ(c->GetRotateCam(), 0);
    Hold({Key::E}, false);
    Frame();
    EXPECT_EQ(c->GetRotateCam(), -1);
}

TEST_F(PlayerControlsTest, RegistryFindsByIdAndTheLowestIdIsFirst) {
    PlayerControls* two = Make(2);
    PlayerControls* one = Make(1);
    PlayerControls* other_one = Make(1);
    EXPECT_EQ(PlayerControls::GetFirst(), one);
    EXPECT_EQ(PlayerControls::Get(1), one);
    EXPECT_EQ(PlayerControls::Get(2), two);
    EXPECT_EQ(PlayerControls::Get(0), nullptr);
    EXPECT_EQ(PlayerControls::GetAll().size(), 3u);
    Object::Destroy(one->GetObject());
    Frame();
    EXPECT_EQ(PlayerControls::GetFirst(), other_one);
    EXPECT_EQ(PlayerControls::Get(1), other_one);
}

TEST_F(PlayerControlsTest, KeyFieldsAreReadByNameFromContent) {
    TemplateLibrary::Register("test_controls", Json::parse(R"({"name": "p", "components": [
        {"type": "PlayerControls", "player_id": 3, "action_key": "e", "menu_pause": "p"}]})"));
    Object* o = TemplateLoader::Instantiate("test_controls", Vec3(0), math::kIdentity);
    ASSERT_NE(o, nullptr);
    auto* c = o->GetComponent<PlayerControls>();
    EXPECT_EQ(c->player_id, 3);
    EXPECT_EQ(c->action_key, Key::E);
    EXPECT_EQ(c->menu_pause, Key::P);
    auto bad = TemplateLoader::Check(Json::parse(R"({"name": "p", "components": [
        {"type": "PlayerControls", "jump_key": "hyperspace"}]})"),
                                     "bad.json");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_NE(bad[0].find("jump_key"), std::string::npos) << bad[0];
    TemplateLibrary::Clear();
}

// No controller: the hooks stay unset and nothing changes. Plugged in: the hooks are bound; on a
// desktop the stick then moves the player and the buttons press, while a touch screen stays out
// of gamepad mode until the player picks it. Unplugged: back to keys only.
TEST_F(PlayerControlsTest, AConnectedControllerBindsTheFirstPlayerAndSwitchesModeOnlyOnADesktop) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobile" : "desktop");
        ResetAll();
        Kestrow::TheGame::SetMobileForTests(mobile);
        PlayerControls* c = Make();
        Frame();
        EXPECT_FALSE(c->gamepad_linked);
        EXPECT_FALSE(c->IsGamePad());
        EXPECT_FALSE(PlayerControls::IsAnyGamePad());

        Input::InjectPadConnected(true);
        Input::InjectPadAxis(PadAxis::LeftX, 1);
        Input::InjectPadAxis(PadAxis::LeftY, 1);
        Input::InjectPadButton(PadButton::A, true);
        Frame();
        EXPECT_TRUE(c->gamepad_linked);
        EXPECT_EQ(c->IsGamePad(), !mobile);
        EXPECT_EQ(PlayerControls::IsAnyGamePad(), !mobile);
        EXPECT_NEAR(c->GetMove().x, mobile ? 0.0f : 0.70710677f, 1e-5f);  // clamped to length 1
        EXPECT_EQ(c->IsPressAction(), !mobile);
        EXPECT_EQ(c->IsPressMenuAccept(), !mobile);
        EXPECT_EQ(c->IsPressUISelect(), !mobile);
        Frame();
        EXPECT_FALSE(c->IsPressAction());  // the button's edge is gone
        if (mobile) {
            c->gamepad_controls = true;  // the player picks the gamepad
            Frame();
            EXPECT_NEAR(c->GetMove().x, 0.70710677f, 1e-5f);
        }
        // With a gamepad the arrow keys look around.
        Input::InjectKey(Key::RightArrow, true);
        Input::InjectPadAxis(PadAxis::LeftX, 0);
        Input::InjectPadAxis(PadAxis::LeftY, 0);
        Frame();
        EXPECT_EQ(c->GetFreelook(), Vec2(1, 0));

        Input::InjectPadConnected(false);
        Frame();
        EXPECT_FALSE(c->gamepad_linked);
        EXPECT_EQ(c->IsGamePad(), mobile);  // a mode the player picked stays picked
        EXPECT_EQ(c->GetFreelook(), mobile ? Vec2(1, 0) : Vec2(0));
    }
}

// Hooks that a binding left unset read as no input instead of failing.
TEST_F(PlayerControlsTest, LinkedWithMissingHooksReadsAsNoInput) {
    PlayerControls* c = Make();
    c->gamepad_controls = c->gamepad_linked = true;
    c->gamepad_move = [] { return Vec2(0, 0.5f); };
    Frame();
    EXPECT_EQ(c->GetMove(), Vec2(0, 0.5f));
    EXPECT_FALSE(c->IsPressJump());
}
