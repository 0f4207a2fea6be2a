/*
 * Drives TheCamera through whole frames in a small scene and checks where it ends up. The fixture
 * puts the camera behind and above a player; the tests then inject keys, wheel, mouse or pad
 * input, or set the camera's fields, call Frame so that the components act, and read the result.
 * Two poses matter: the pivot, which follows the player and takes the turns, and the camera pose,
 * held off the pivot by the zoomed offset. Angles are in degrees and a frame lasts a sixtieth of a
 * second, so the expected turns follow from the frame count.
 */
#include "ControlsFixture.h"
#include "engine/render/CameraComponent.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"

using namespace engine;
using Kestrow::FreelookMode;
using Kestrow::PlayerControls;
using Kestrow::PlayerControlsMouse;
using Kestrow::TheCamera;

namespace {

// Compares axis by axis, so a failure names the one that is off; eps bounds each axis and not the
// distance between the points.
void TheCameraTestExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The camera 10 up and 10 behind a player at the origin, with the player's controls and the
// scene pointer.
class CameraTest : public kestrow_test::ControlsFixture {
protected:
    Object* player = nullptr;
    TheCamera* cam = nullptr;
    const Vec3 kOffset{0, 10, -10};

    void SetUp() override {
        ControlsFixture::SetUp();
        player = Object::Create("Player");
        player->AddComponent<PlayerControls>();
        Object::Create("Pointer")->AddComponent<PlayerControlsMouse>();
        Object* c = Object::Create("Main Camera");
        // Looking along (0, -1, 1) from this offset aims straight at the origin, 45 degrees down;
        // the screen-centre and pitch-limit checks below depend on that angle.
        c->GetTransform().SetPositionAndRotation(kOffset, math::LookRotation(Vec3(0, -1, 1)));
        cam = c->AddComponent<TheCamera>();
        cam->follow_target = player;
        // Rests the pointer in the middle of the screen, where the player projects to.
        Input::InjectMouseMove({640, 360});
        // One frame lets the new components settle before a test reads them; the assert then makes
        // sure the camera kept the target it was given.
        Frame();
        ASSERT_EQ(cam->follow_target.get(), player);
    }
    Vec3 CamPos() const { return cam->GetTransform().Position(); }
    // The pose the camera would have without a shake; CamPos is where it really is.
    Vec3 CamPose() const { return cam->CamTargetTransform()->Position(); }
    // May come back as an angle past 180, so the tests that turn far compare it through
    // DeltaAngle.
    float Yaw() const { return math::EulerAngles(cam->GetTargetRotation()).y; }
};

}  // namespace

TEST_F(CameraTest, FollowsThePlayerAtItsOffsetAndAnswersFacingQueries) {
    EXPECT_EQ(cam->TargetTransform()->GetObject()->name, "CameraTarget");
    EXPECT_EQ(cam->CamTargetTransform()->GetObject()->name, "CameraTargetCam");
    player->GetTransform().SetPosition({5, 0, 3});
    Frame();
    TheCameraTestExpectNear(cam->GetTargetPos(), {5, 0, 3});
    TheCameraTestExpectNear(CamPos(), Vec3(5, 0, 3) + kOffset);
    TheCameraTestExpectNear(cam->GetFacingFront(), {0, 0, 1});
    TheCameraTestExpectNear(cam->GetFacingRight(), {1, 0, 0});
    TheCameraTestExpectNear(cam->GetFacingRotation() * math::kForward, {0, 0, 1});
    // Two units along the facing direction from the pivot: (5, 0, 3) + 2 * (0, 0, 1) = (5, 0, 5).
    TheCameraTestExpectNear(cam->GetTargetPosOffsetFace(2), {5, 0, 5});
    // The player sits at the centre of the screen.
    Vec3 s = cam->WorldToScreenPoint({5, 0, 3});
    EXPECT_NEAR(s.x, 640, 0.5f);
    EXPECT_NEAR(s.y, 360, 0.5f);
    EXPECT_TRUE(cam->IsInside({10, 10}));
    EXPECT_FALSE(cam->IsInside({-1, 10}));
    EXPECT_EQ(TheCamera::GetCamera(), cam->GetCam());
    // Teleport: pivot and camera jump together.
    cam->MoveToTarget({20, 0, 3});
    TheCameraTestExpectNear(cam->GetTargetPos(), {20, 0, 3});
    TheCameraTestExpectNear(CamPos(), Vec3(20, 0, 3) + kOffset);
}

TEST_F(CameraTest, SmoothFollowLagsBehindAndCatchesUp) {
    cam->smooth_camera = true;
    player->GetTransform().SetPosition({10, 0, 0});
    // After one frame the pivot must lie strictly between the old and the new place; two seconds
    // of frames then bring it within 0.05.
    Frame();
    float x = cam->GetTargetPos().x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 10);
    Frame(120);
    EXPECT_NEAR(cam->GetTargetPos().x, 10, 0.05f);
}

// Zooming in is positive and zooming out negative. 200 notches are far more than the range needs,
// and the exact comparisons require the value to stop right on its limit.
TEST_F(CameraTest, ZoomStopsAtHalfAndTwiceTheOffset) {
    for (int i = 0; i < 200; ++i) {
        Input::InjectWheel(1);
        Frame();
    }
    EXPECT_EQ(cam->current_zoom, cam->zoom_in_max);
    // Fully in, the offset is halved: (0, 10, -10) gives (0, 5, -5).
    TheCameraTestExpectNear(CamPos(), kOffset * 0.5f);
    // The extra offset is added before the zoom scales the sum: (0, 12, -10) becomes (0, 6, -5)
    // when fully in and (0, 24, -20) when fully out.
    cam->SetOffset({0, 2, 0});
    Frame(200);
    TheCameraTestExpectNear(CamPos(), (kOffset + Vec3(0, 2, 0)) * 0.5f);
    for (int i = 0; i < 200; ++i) {
        Input::InjectWheel(-1);
        Frame();
    }
    EXPECT_EQ(cam->current_zoom, -cam->zoom_out_max);
    TheCameraTestExpectNear(CamPos(), (kOffset + Vec3(0, 2, 0)) * 2.0f);
}

TEST_F(CameraTest, APadsLeftShoulderStepsTheZoomOutAndWrapsBackIn) {
    // The released frame is part of the press: without it the button would stay down and the next
    // call would give no new edge to react to.
    auto press = [&] {
        Input::InjectPadButton(PadButton::LeftShoulder, true);
        Frame();
        Input::InjectPadButton(PadButton::LeftShoulder, false);
        Frame();
        return cam->current_zoom;
    };
    Input::InjectPadConnected(true);
    const float in = cam->zoom_in_max, out = cam->zoom_out_max;
    EXPECT_FLOAT_EQ(press(), -out * 0.5f) << "from the middle, one notch out";
    EXPECT_FLOAT_EQ(press(), -out);
    EXPECT_FLOAT_EQ(press(), in) << "from the farthest, back to the nearest";
    EXPECT_FLOAT_EQ(press(), in * 0.5f);
    EXPECT_FLOAT_EQ(press(), 0);
    Input::InjectPadConnected(false);
}

// Holding both keys for 30 frames must leave the yaw at 0, so the later 60 degrees come from E
// alone.
TEST_F(CameraTest, RotateKeysTurnThePivotAndCancelTogether) {
    Input::InjectKey(Key::Q, true);
    Input::InjectKey(Key::E, true);
    Frame(30);
    EXPECT_NEAR(Yaw(), 0, 1e-3f);
    Input::InjectKey(Key::Q, false);
    Frame(30);  // half a second at 120 degrees per second
    EXPECT_NEAR(math::DeltaAngle(0, Yaw()), 60, 0.1f);
    // Turned about the player, still at the same distance.
    EXPECT_NEAR(math::Distance(CamPos(), Vec3(0)), math::Length(kOffset), 1e-3f);
}

// Toggle: a right click locks and opening a blocking panel unlocks. Hold: the lock follows
// the right button, and a blocking panel leaves it as it was until the panel closes.
TEST_F(CameraTest, LockModesAndBlockingPanels) {
    cam->freelook_mode = FreelookMode::Toggle;
    Input::InjectMouseButton(1, true);
    Frame();
    EXPECT_TRUE(cam->IsLocked());
    EXPECT_TRUE(cam->IsFreelook());
    EXPECT_TRUE(Input::CursorLocked());
    EXPECT_FALSE(Input::CursorVisible());
    // In Toggle mode the release must not undo the lock that the click made.
    Input::InjectMouseButton(1, false);
    Frame();
    EXPECT_TRUE(cam->IsLocked());
    SetBlockingPanel(true);
    Frame();
    EXPECT_FALSE(cam->IsLocked());
    EXPECT_FALSE(Input::CursorLocked());
    SetBlockingPanel(false);

    cam->freelook_mode = FreelookMode::Hold;
    Input::InjectMouseButton(1, true);
    Frame();
    EXPECT_TRUE(cam->IsLocked());
    SetBlockingPanel(true);
    // The button goes up while the panel blocks. The lock must outlast these three frames and drop
    // in the first frame after the panel closes.
    Input::InjectMouseButton(1, false);
    Frame(3);
    EXPECT_TRUE(cam->IsLocked());
    SetBlockingPanel(false);
    Frame();
    EXPECT_FALSE(cam->IsLocked());

    // Always keeps its lock even behind a blocking panel; switching to Never gives it up at the
    // next frame without a click.
    cam->freelook_mode = FreelookMode::Always;
    Frame();
    EXPECT_TRUE(cam->IsLocked());
    SetBlockingPanel(true);
    Frame();
    EXPECT_TRUE(cam->IsLocked());
    SetBlockingPanel(false);
    cam->freelook_mode = FreelookMode::Never;
    Frame();
    EXPECT_FALSE(cam->IsLocked());
    EXPECT_FALSE(cam->IsFreelook());
}

TEST_F(CameraTest, AFreelookTurnPastThePitchLimitsIsDroppedYawIncluded) {
    cam->freelook_mode = FreelookMode::Always;
    // The mode takes hold in a frame of its own, so that the motion injected next meets a camera
    // already locked.
    Frame();
    Quat before = cam->GetTargetRotation();
    // 30 degrees of pitch down and 50 of yaw in one frame: past -0.8, all of it dropped.
    Input::InjectMouseMotion({200, -300});
    Frame();
    EXPECT_NEAR(math::Angle(before, cam->GetTargetRotation()), 0, 1e-3f);
    // A small turn goes through: 2.5 degrees of yaw, 1 of pitch.
    Input::InjectMouseMotion({10, -10});
    Frame();
    Vec3 e = math::EulerAngles(cam->GetTargetRotation());
    EXPECT_NEAR(e.y, 2.5f, 1e-2f);
    EXPECT_NEAR(e.x, 1, 1e-2f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    // Looking up 10 degrees a frame: the camera (45 down on the pivot) stops at 15 up, as
    // the next step would raise its forward y to 0.42, past 0.4.
    for (int i = 0; i < 12; ++i) {
        Input::InjectMouseMotion({0, 100});
        Frame();
    }
    EXPECT_NEAR(math::DeltaAngle(0, math::EulerAngles(cam->GetTargetRotation()).x), -59, 1e-2f);
    EXPECT_LE(cam->GetTransform().Forward().y, cam->freelook_max_up);
    EXPECT_NEAR(math::DeltaAngle(0, math::EulerAngles(cam->GetTargetRotation()).y), 2.5f, 1e-2f);
}

TEST_F(CameraTest, AShakeEndsOnTheUnshakenPose) {
    cam->Shake(2, 0.5f);
    Frame();
    // The shake moves the real camera and leaves the target pose alone, so the distance between
    // them measures it.
    EXPECT_GT(math::Distance(CamPos(), CamPose()), 0.01f);
    while (cam->shake_timer > 0) Frame();
    // One more frame after the timer runs out puts the camera back. The comparison is exact, so a
    // shake must not leave a remainder behind.
    Frame();
    EXPECT_EQ(CamPos(), CamPose());
}

TEST_F(CameraTest, WithoutAPlayerTheCameraStaysWhereTheSceneLeftIt) {
    Object::Destroy(player);
    player = nullptr;
    // Lets the destruction take effect before the second camera wakes, so that it finds no player
    // to follow.
    Frame();
    TheCamera* other = Object::Create("Second")->AddComponent<TheCamera>();
    Vec3 pos = other->GetTransform().Position();
    Frame(10);
    EXPECT_EQ(other->GetTransform().Position(), pos);
    // The newer camera has taken the place of the fixture's as the one Get returns.
    EXPECT_EQ(TheCamera::Get(), other);
}

// Works without the fixture, since its camera would answer first. The world is emptied before, so
// that null is the right first answer, and after, so that the tagged object does not leak into
// other tests.
TEST(CameraFallback, GetCameraFallsBackToTheMainCamera) {
    World::ResetForTests();
    EXPECT_EQ(TheCamera::GetCamera(), nullptr);
    Object* o = Object::Create("Plain");
    o->tag = "MainCamera";
    o->AddComponent<CameraComponent>();
    EXPECT_NE(TheCamera::GetCamera(), nullptr);
    World::ResetForTests();
}
