// Weather, light and the small look components of the sky: the daily draw and its saved
// state, rain for the plants, the sun's turn and fade, see-through objects and grass meshes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/render/LightComponent.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/GameData.h"
#include "kestrow/data/TheData.h"
#include "kestrow/data/WeatherData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/sky/GrassCircle.h"
#include "kestrow/world/sky/GrassMesh.h"
#include "kestrow/world/sky/HideShowObject.h"
#include "kestrow/world/sky/TheRender.h"
#include "kestrow/world/sky/TransparentBehindFX.h"
#include "kestrow/world/sky/WeatherSystem.h"

using engine::Vec3;
using namespace Kestrow;

namespace {

// One frame at 60 per second, so 30 frames are half a second and 360 are six seconds.
constexpr float kSkyTestDt = 1.0f / 60.0f;

// Turns the +Z axis by the rotation and measures its heading on the ground plane: 0 along +Z, 90
// along +X. atan2 gives -180 to 180, so negative angles get a full turn added, as -90 becomes 270.
float Yaw(const engine::Quat& q) {
    Vec3 f = q * Vec3(0, 0, 1);
    float deg = std::atan2(f.x, f.z) * 57.29578f;
    return deg < 0 ? deg + 360 : deg;
}

// World, scene manager, log, settings and player data are static, so each test rebuilds them here
// instead of inheriting what the previous test left.
class SkyTest : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        engine::World::ResetForTests();
        engine::SceneManager::Reset();
        engine::Log::Clear();
        // A fixed seed makes random draws repeat from run to run.
        engine::Random::InitState(7);
        std::string content = std::string(KESTROW_SOURCE_DIR) + "/content";
        // The process id keeps test processes running side by side out of each other's settings
        // and saves.
        folder_ = fs::temp_directory_path() / ("kestrow_sky_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        engine::Settings::Open((folder_ / "settings.json").string());
        engine::TemplateLibrary::SetRoot(content + "/templates");
        engine::SceneManager::SetRoot(content + "/scenes");
        GameSetup::Configure(content, folder_.string());
        TheData::LoadAll("");
        // The tests read and change PlayerData before loading a scene, so a game has to exist by
        // the end of setup.
        PlayerData::NewGame("sky");
    }
    void TearDown() override {
        engine::World::DestroyAll(true);
        engine::World::ResetForTests();
        std::filesystem::remove_all(folder_);
    }
    // A failed ASSERT here leaves only this helper, not the calling test. The three frames let the
    // scene's objects run before a test reads them.
    void Load(const std::string& scene = "LargeMap") {
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene));
        for (int i = 0; i < 3; ++i) engine::World::RunFrame(kSkyTestDt);
    }
    std::filesystem::path folder_;
};

TEST_F(SkyTest, WeatherIsDrawnOncePerDayKeptInTheSaveAndRainsOnThePlants) {
    PlayerData::Get()->day_time = 5;  // before the change hour: no draw yet
    Load();
    WeatherSystem* w = WeatherSystem::Get();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->CurrentWeather(), nullptr);
    EXPECT_EQ(w->CurrentWeather()->id, "clear");
    EXPECT_FALSE(TheGame::Get()->IsWeather(WeatherEffect::Rain));
    EXPECT_FLOAT_EQ(w->GetLightMult(), 1);

    // The change takes hold without a frame: effect, FX object and saved id are all checked
    // straight after the call.
    w->ChangeWeather(w->GetWeather("rain"));
    EXPECT_TRUE(TheGame::Get()->IsWeather(WeatherEffect::Rain));
    EXPECT_TRUE(w->HasWeatherEffect(WeatherEffect::Rain));
    ASSERT_NE(w->CurrentWeatherFX(), nullptr);
    EXPECT_EQ(w->CurrentWeatherFX()->name, "Rain");
    EXPECT_EQ(PlayerData::Get()->GetCustomString(w->WeatherKey()), "rain");
    EXPECT_EQ(w->GetWeather("snow"), nullptr);

    // The draw runs at the first check past the hour, and not again that day.
    PlayerData* d = PlayerData::Get();
    // The clock is still short of the change hour, so no day is recorded. This also shows that the
    // ChangeWeather call above does not count as the day's draw.
    w->CheckDailyDraw();
    EXPECT_FALSE(d->HasCustomInt(w->DayKey()));
    d->day_time = 7;
    w->CheckDailyDraw();
    // The key holds the number of the day drawn for, so a later check can compare it with the
    // current day.
    EXPECT_EQ(d->GetCustomInt(w->DayKey()), d->day);
    // Set by hand after the draw, so that a second draw on the same day could show up as a
    // different id.
    w->ChangeWeather(w->GetWeather("storm"));
    d->day_time = 20;
    w->CheckDailyDraw();
    EXPECT_EQ(w->CurrentWeather()->id, "storm");

    // A new scene of the same region finds the saved weather.
    Load();
    // Fetched anew, because w belongs to the scene that was just replaced.
    ASSERT_NE(WeatherSystem::Get(), nullptr);
    EXPECT_EQ(WeatherSystem::Get()->CurrentWeather()->id, "storm");
    // A saved id the region does not know leaves it without weather until the next draw.
    d->SetCustomString(WeatherSystem::Get()->WeatherKey(), "snow");
    // The day key still names today, so no fresh draw covers up the unknown id.
    Load();
    EXPECT_EQ(WeatherSystem::Get()->CurrentWeather(), nullptr);
    EXPECT_FALSE(TheGame::Get()->IsWeather(WeatherEffect::Rain));
    EXPECT_FLOAT_EQ(WeatherSystem::Get()->GetLightMult(), 1);
}

TEST_F(SkyTest, TheSunTurnsWithTheHourAndTheLightFadesTowardTheWeatherDimmedLevel) {
    engine::Quat start = engine::math::kIdentity;
    struct Case {
        float hour, yaw;
    };
    // The sun turns 15 degrees an hour from 180 at midnight: hour 18 gives 180 + 270 = 450, which
    // is 90. The extra fmod folds a heading that rounded up to 360 back to 0.
    for (Case c : {Case{0, 180}, Case{6, 270}, Case{12, 0}, Case{18, 90}})
        EXPECT_NEAR(std::fmod(Yaw(TheRender::SunRotation(start, c.hour)) + 360, 360), c.yaw, 0.01f) << c.hour;
    EXPECT_FLOAT_EQ(TheRender::Daylight(12), 1);
    EXPECT_FLOAT_EQ(TheRender::Daylight(0), 0);
    EXPECT_GT(TheRender::Daylight(6), TheRender::Daylight(5));
    EXPECT_GT(TheRender::Daylight(18), TheRender::Daylight(19.5f));

    PlayerData::Get()->day_time = 12;
    // Written before the scene loads, when there is no WeatherSystem to ask for DayKey(). Without
    // it a draw at noon could dim the sun and break the intensity check below.
    PlayerData::Get()->SetCustomInt("weather_day_island", PlayerData::Get()->day);  // today's draw is done
    Load();
    TheRender* render = TheRender::Get();
    ASSERT_NE(render, nullptr);
    engine::LightComponent* sun = TheRender::GetDirectionalLight();
    ASSERT_NE(sun, nullptr);
    const GameData& g = GameData::Get();
    EXPECT_NEAR(sun->intensity, g.day_light_dir_intensity, 0.01f);
    // The light agrees with the clock: whenever the game calls it day, it is full day.
    for (float h = 0; h < 24; h += 0.25f) {
        // IsNight goes by the game clock while Daylight takes the hour as an argument, so both
        // must be given the same h.
        PlayerData::Get()->day_time = h;
        if (!TheGame::Get()->IsNight()) {
            EXPECT_FLOAT_EQ(TheRender::Daylight(h), 1) << h;
        }
    }
    // The loop left the clock at 23.75, and the fade targets depend on the hour.
    PlayerData::Get()->day_time = 12;
    // Storm light: both levels times its factor, reached at 0.2 a second.
    WeatherSystem::Get()->ChangeWeather(WeatherSystem::Get()->GetWeather("storm"));
    float m = WeatherSystem::Get()->GetLightMult();
    // Read after the weather change but before the next frame, so the difference is exactly one
    // fade step: 0.2 / 60, about 0.0033.
    float before = sun->intensity;
    engine::World::RunFrame(kSkyTestDt);
    EXPECT_NEAR(before - sun->intensity, 0.2f * kSkyTestDt, 1e-4f);
    // Six seconds at 0.2 a second covers a change of up to 1.2. The targets below are computed
    // from the clock as it stands after these frames.
    for (int i = 0; i < 60 * 6; ++i) engine::World::RunFrame(kSkyTestDt);
    EXPECT_NEAR(sun->intensity, m * render->TargetSun(PlayerData::Get()->day_time), 0.01f);
    EXPECT_NEAR(engine::RenderSystem::GetWorld().environment.ambient_intensity,
                m * render->TargetAmbient(PlayerData::Get()->day_time), 0.01f);
}

TEST_F(SkyTest, AnObjectOnTheCameraSideOfThePlayerTurnsSeeThroughAndOneWithoutColourNever) {
    Load();
    TheCamera* cam = TheCamera::Get();
    ASSERT_NE(cam, nullptr);
    Vec3 p = cam->GetTargetPos(), f = cam->GetFacingFront();
    // Builds a probe with one opaque green material and one empty slot, which shows that null
    // materials are tolerated. The renderer is added and filled before the effect component.
    auto make = [&](Vec3 at, bool colour) {
        engine::Object* o = engine::Object::Create("probe");
        o->GetTransform().SetPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        auto mat = engine::Material::Create("m", {0.2f, 0.6f, 0.2f, 1});
        mat->has_color = colour;
        r->SetMaterials({mat, nullptr});
        return o->AddComponent<TransparentBehindFX>();
    };
    // Subtracting the camera's facing moves towards the camera. The probes sit two units in front
    // of the player, two beyond, eight in front, which is out of reach, and two in front without
    // colour.
    TransparentBehindFX* front = make(p - f * 2.0f, true);
    TransparentBehindFX* beyond = make(p + f * 2.0f, true);
    TransparentBehindFX* far = make(p - f * 8.0f, true);
    TransparentBehindFX* plain = make(p - f * 2.0f, false);
    EXPECT_TRUE(front->ShouldSeeThrough());
    EXPECT_FALSE(beyond->ShouldSeeThrough());
    EXPECT_FALSE(far->ShouldSeeThrough());
    // Kept to compare pointers later: the renderer must still hold this very material, not a
    // changed copy.
    engine::MaterialPtr plain_before =
        plain->GetObject()->GetComponent<engine::MeshRenderer>()->GetMaterial(0);
    for (int i = 0; i < 30; ++i) engine::World::RunFrame(kSkyTestDt);
    auto* r = front->GetObject()->GetComponent<engine::MeshRenderer>();
    EXPECT_TRUE(front->IsSeeThrough());
    EXPECT_EQ(r->GetMaterial(0)->GetRenderMode(), engine::BlendMode::Fade);
    EXPECT_NEAR(r->GetMaterial(0)->color.a, 0.5f, 1e-5f);
    EXPECT_EQ(r->GetMaterial(1), nullptr);
    EXPECT_EQ(beyond->GetObject()->GetComponent<engine::MeshRenderer>()->GetMaterial(0)->GetRenderMode(),
              engine::BlendMode::Opaque);
    EXPECT_EQ(plain->GetObject()->GetComponent<engine::MeshRenderer>()->GetMaterial(0), plain_before);
    // Switching back needs no frame; render mode and alpha are restored when the call returns.
    front->SetMaterial(false);
    EXPECT_EQ(r->GetMaterial(0)->GetRenderMode(), engine::BlendMode::Opaque);
    EXPECT_NEAR(r->GetMaterial(0)->color.a, 1, 1e-5f);
}

TEST_F(SkyTest, GrassMeshesHaveTheirGridSizes) {
    engine::Mesh m;
    // Width 3 at spacing 1 gives 4 columns by 2 rows, so 8 vertices, and 3 quads of two triangles.
    GrassMesh::Build(m, 3, 1, 1);
    EXPECT_EQ(m.VertexCount(), 8u);
    EXPECT_EQ(m.TriangleCount(), 6u);
    EXPECT_EQ(m.name, "GrassMesh");
    // Reuses the filled mesh, so Build must replace the old contents. The counts fit a centre plus
    // two rings of five points: 1 + 10 = 11 vertices, and 4 inner plus 8 outer triangles make 36
    // indices.
    GrassCircle::Build(m, 2, 1, 4);
    EXPECT_EQ(m.VertexCount(), 11u);
    EXPECT_EQ(m.indices.size(), 36u);
    // Zero width, a height of 0.005 and zero spacing each give an empty mesh. The first case also
    // shows that the circle's 11 vertices are cleared.
    for (auto [w, h, s] : {std::tuple{0.0f, 1.0f, 1.0f}, {1.0f, 0.005f, 1.0f}, {1.0f, 1.0f, 0.0f}}) {
        GrassMesh::Build(m, w, h, s);
        EXPECT_EQ(m.VertexCount(), 0u);
    }
    GrassCircle::Build(m, 2, 1, 0);
    EXPECT_EQ(m.VertexCount(), 0u);
}

TEST_F(SkyTest, AHideShowObjectTakesItsSavedStateElseItsStartState) {
    // Both copies share the id gate_1, so the second one finds the record left by the first. The
    // start state is set before any frame runs, and the first frame applies it.
    auto make = [](bool visible_at_start) {
        engine::Object* o = engine::Object::Create("gate");
        o->AddComponent<UniqueID>()->SetUID("gate_1");
        o->AddComponent<HideShowObject>()->visible_at_start = visible_at_start;
        return o;
    };
    engine::Object* gate = make(false);
    engine::World::RunFrame(kSkyTestDt);
    EXPECT_FALSE(gate->ActiveSelf());
    gate->GetComponent<HideShowObject>()->Show();
    EXPECT_TRUE(gate->ActiveSelf());
    // True although the gate is now shown: it tells that a state is saved for this id, not that
    // the object is hidden.
    EXPECT_TRUE(PlayerData::Get()->HasHiddenState("gate_1"));
    engine::Object::Destroy(gate);
    engine::World::RunFrame(kSkyTestDt);
    // The saved "shown" wins over the start state of the next copy.
    engine::Object* again = make(false);
    engine::World::RunFrame(kSkyTestDt);
    EXPECT_TRUE(again->ActiveSelf());
}

}  // namespace
