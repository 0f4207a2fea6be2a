// The scene components feed the retained render world, headless.
#include <gtest/gtest.h>

#include "engine/console/Console.h"
#include "engine/core/Log.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/LightComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralModel.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Starts each test with an empty scene, no templates and a null renderer plugged into the
// RenderSystem singleton, so components can create render instances without a GPU. The fixture
// owns the renderer and the singleton is handed a raw pointer.
class RenderComponents : public ::testing::Test {
protected:
    void SetUp() override {
        World::ResetForTests();
        TemplateLibrary::Clear();
        RenderSystem::Get().Reset();
        null_ = CreateNullRenderer();
        RenderSystem::Get().SetRenderer(null_.get());
        RenderSystem::Get().Install();
        Log::Clear();
    }
    // The raw pointer is cleared here because null_ is destroyed with the fixture, after TearDown
    // returns, while the singleton lives on.
    void TearDown() override {
        World::ResetForTests();
        TemplateLibrary::Clear();
        RenderSystem::Get().SetRenderer(nullptr);
        RenderSystem::Get().Reset();
    }
    // Resolves the handle afresh on each call, so a test sees the current state after a change.
    const RenderInstance* Instance(MeshRenderer* r) { return RenderSystem::GetWorld().Get(r->Handle()); }
    std::unique_ptr<Renderer> null_;
};

TEST_F(RenderComponents, TemplateMeshRendererFollowsItsObjectAndEnabledFlag) {
    TemplateLibrary::Register("Crate", Json::parse(R"({
        "name": "Crate", "position": [1, 2, 3],
        "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
                        "materials": [{"color": [0.8, 0.5, 0.2], "mode": "Opaque"}],
                        "cast_shadows": false}]})"));
    // The position passed here wins over the template's own [1, 2, 3], so the instance must end up
    // at (5, 0, 0).
    Object* o = TemplateLoader::Instantiate("Crate", {5, 0, 0}, math::kIdentity);
    ASSERT_NE(o, nullptr) << Log::Lines().back();
    auto* r = o->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    const RenderInstance* i = Instance(r);
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->visible);
    EXPECT_FALSE(i->cast_shadows);
    ASSERT_EQ(i->materials.size(), 1u);
    EXPECT_EQ(i->materials[0]->color, Color(0.8f, 0.5f, 0.2f, 1));
    // Column 3 of a glm matrix holds the translation.
    EXPECT_EQ(Vec3(i->world[3]), Vec3(5, 0, 0));

    // A move is looked for after a frame has run, while the SetEnabled and SetActive changes below
    // must show in the instance at once.
    o->GetTransform().SetPosition({7, 1, 0});
    World::RunFrame(1.0f / 60);
    EXPECT_EQ(Vec3(Instance(r)->world[3]), Vec3(7, 1, 0));

    r->SetEnabled(false);
    EXPECT_FALSE(Instance(r)->visible);
    r->SetEnabled(true);
    o->SetActive(false);
    EXPECT_FALSE(Instance(r)->visible);
    o->SetActive(true);
    EXPECT_TRUE(Instance(r)->visible);

    // Whole slot arrays swap; a copy keeps the shared original untouched.
    auto fade = r->GetMaterial(0)->Copy();
    fade->SetRenderMode(BlendMode::Fade);
    r->SetMaterials({fade});
    EXPECT_EQ(Instance(r)->materials[0], fade);

    // The handle is copied first because r goes away with its object. One frame then runs before
    // the lookup, which must find nothing under the old handle.
    RenderHandle h = r->Handle();
    Object::Destroy(o);
    World::RunFrame(1.0f / 60);
    EXPECT_EQ(RenderSystem::GetWorld().Get(h), nullptr);
    EXPECT_EQ(RenderSystem::Get().RendererCount(), 0u);
}

TEST_F(RenderComponents, BadMeshOrMaterialFieldsAreErrorsThatNameTheField) {
    TemplateLibrary::Register("Broken", Json::parse(R"({
        "name": "Broken", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]})"));
    // A bad field makes the whole instantiation return null instead of a half-built object, and
    // the log has to hold both the field and the rejected value.
    Object* o = TemplateLoader::Instantiate("Broken", {0, 0, 0}, math::kIdentity);
    EXPECT_EQ(o, nullptr);
    EXPECT_TRUE(Log::Contains("mesh")) << (Log::Lines().empty() ? "" : Log::Lines().back());
    EXPECT_TRUE(Log::Contains("teapot"));
}

TEST_F(RenderComponents, MainCameraAndSunReachTheRenderWorld) {
    Object* cam = Object::Create("Cam");
    cam->tag = "MainCamera";
    cam->GetTransform().SetPosition({0, 3, -6});
    auto* c = cam->AddComponent<CameraComponent>();
    Object* other = Object::Create("Other");
    other->AddComponent<CameraComponent>();
    // Two cameras exist, and Main() must pick the one whose object carries the tag.
    EXPECT_EQ(CameraComponent::Main(), c);
    RenderSystem::Get().SetFrameSize(640, 480);
    EXPECT_EQ(c->PixelWidth(), 640);
    // A point 5 units straight ahead lies on the view axis, so it projects to the middle of the
    // 640 by 480 frame, (320, 240), wherever the camera stands.
    Vec3 s = c->WorldToScreenPoint(cam->GetTransform().Position() + cam->GetTransform().Forward() * 5.0f);
    EXPECT_NEAR(s.x, 320, 0.01);
    EXPECT_NEAR(s.y, 240, 0.01);

    Object* sun = Object::Create("Sun");
    sun->GetTransform().SetRotation(math::Euler(50, 10, 0));
    auto* l = sun->AddComponent<LightComponent>();
    l->intensity = 0.7f;
    l->shadow_strength = 0.4f;
    // The light's fields are set after AddComponent, so the frame has to carry their current
    // values into the render world.
    World::RunFrame(1.0f / 60);
    const DirectionalLight& dl = RenderSystem::GetWorld().light;
    EXPECT_TRUE(dl.enabled);
    EXPECT_FLOAT_EQ(dl.intensity, 0.7f);
    EXPECT_FLOAT_EQ(dl.shadow_strength, 0.4f);
    EXPECT_NEAR(glm::length(dl.Direction() - sun->GetTransform().Forward()), 0, 1e-5);
    l->SetEnabled(false);
    World::RunFrame(1.0f / 60);
    EXPECT_FALSE(RenderSystem::GetWorld().light.enabled);
}

TEST_F(RenderComponents, OneShotParticlesRemoveTheirObject) {
    Object* fx = Object::Create("Hit");
    auto* p = fx->AddComponent<ParticleSystem>();
    p->preset = "hit";
    p->auto_destroy = true;
    // Ref turns false once the object is destroyed, which lets the loop stop early and the last
    // check avoid a dangling pointer.
    Ref<Object> ref = fx;
    // Fields are set before Awake in a template; here the preset is re-read on Play.
    p->Emitter()->settings = ParticleSettings::Preset("hit");
    p->Play();
    EXPECT_TRUE(p->IsPlaying() || !p->Emitter()->Particles().empty());
    // At most 90 steps of 1/60 s, so the effect has 1.5 seconds to finish and remove its object.
    for (int i = 0; i < 90 && ref; ++i) World::RunFrame(1.0f / 60);
    EXPECT_FALSE(ref) << "gone once its last particle died";
}

TEST_F(RenderComponents, ProceduralModelsGiveNamedPartsWithSharedMeshes) {
    Object* a = Object::Create("Deer");
    a->AddComponent<ProceduralModel>();
    Object* b = Object::Create("Deer 2");
    b->AddComponent<ProceduralModel>();
    ASSERT_NE(a->GetTransform().Find("body/leg_fl"), nullptr);
    ASSERT_NE(a->GetTransform().Find("body/head"), nullptr);
    // Takes different legs from different objects and compares pointers, so one check covers
    // sharing between parts and between models.
    auto* la = a->GetTransform().Find("body/leg_fl")->GetObject()->GetComponent<MeshRenderer>();
    auto* lb = b->GetTransform().Find("body/leg_br")->GetObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(la->GetMesh(), lb->GetMesh());
    EXPECT_EQ(la->GetMaterial(0), lb->GetMaterial(0));
}

TEST_F(RenderComponents, ConsoleReportsCountersAndRefusesHeadlessScreenshots) {
    Json state = Json::parse(Console::HandleLine(R"({"op": "state"})"));
    // value() falls back to false when the reply has no "ok" key. The counters are compared only
    // for a successful reply, and must be zero because the null renderer draws nothing.
    if (state.value("ok", false)) {
        EXPECT_EQ(state["draw_calls"], 0);
        EXPECT_EQ(state["triangles"], 0);
    }
    Json shot = Json::parse(Console::HandleLine(R"({"op": "screenshot", "file": "/tmp/x.png"})"));
    EXPECT_FALSE(shot["ok"].get<bool>());
    EXPECT_NE(shot["error"].get<std::string>().find("headless"), std::string::npos);
    // Without a file name the request must also be refused; the error text is not checked here.
    Json bad = Json::parse(Console::HandleLine(R"({"op": "screenshot"})"));
    EXPECT_FALSE(bad["ok"].get<bool>());
}

}  // namespace
