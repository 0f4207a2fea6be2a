/*
 * Exercises the CPU side of rendering with no window or GPU: geometry, materials, camera maths,
 * handles, particles and asset descriptions. Geometry is mostly judged by properties such as
 * winding, bounds and index ranges, not by stored vertex lists. Sharing is checked by comparing
 * pointers, so equality there means one object and not just equal contents. The tests use no
 * fixture and build their own worlds, cameras and materials.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Models.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// Every triangle winds clockwise seen from outside: its cross product points away from the
// shape's centre (all builders make convex shapes around the origin).
void ExpectOutwardWinding(const Mesh& m, const char* what) {
    // A failing ASSERT returns from this helper only, so the caller's loop still goes on to its
    // next shape.
    ASSERT_TRUE(m.IsValid()) << what;
    ASSERT_GT(m.TriangleCount(), 0u) << what;
    int wrong = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
             c = m.positions[m.indices[i + 2]];
        Vec3 n = glm::cross(b - a, c - a);
        // The face normal must point the same way as the line from the bounds centre to the
        // triangle's centroid. Both checks use <= 0, so a triangle without area, whose cross
        // product is zero, counts as wrong too.
        if (glm::dot(n, (a + b + c) / 3.0f - m.GetBounds().center) <= 0) ++wrong;
        // Only the first corner's normal is compared, and it has to lie on the same side of the
        // face without being parallel to its normal, which leaves room for smoothed normals.
        if (glm::dot(n, m.normals[m.indices[i]]) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << what;
}

TEST(MeshBuilder, ShapesFaceOutwardWithMatchingNormals) {
    // Lambdas without captures convert to the plain function pointer in build, so one table can
    // hold calls with different arguments.
    struct Case {
        const char* name;
        void (*build)(MeshBuilder&);
    } cases[] = {
        {"box",
         [](MeshBuilder& b) {
             b.Box({1, 2, 3});
         }},
        {"sphere", [](MeshBuilder& b) { b.Sphere(0.5f, 8, 5); }},
        {"cylinder", [](MeshBuilder& b) { b.Cylinder(0.5f, 2, 7); }},
        {"frustum", [](MeshBuilder& b) { b.Cylinder(0.5f, 1, 6, 0.2f); }},
        {"cone", [](MeshBuilder& b) { b.Cone(0.5f, 3, 9); }},
        {"capsule", [](MeshBuilder& b) { b.Capsule(0.4f, 2, 8); }},
        {"mirrored box",
         [](MeshBuilder& b) {
             // A scale of -1 on one axis mirrors the shape and so reverses the winding of its
             // triangles. The case passes only if the builder makes up for that.
             b.SetTransform(Vec3(0), math::kIdentity, {-1, 1, 1}).Box({1, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        MeshBuilder b;
        c.build(b);
        ExpectOutwardWinding(*b.Build(c.name), c.name);
    }
}

TEST(MeshBuilder, PlaneFacesUpAndSizesBounds) {
    MeshBuilder b;
    // A 4 by 2 plane cut into 4 by 2 cells has 8 cells of two triangles each, 16 in all.
    b.Plane(4, 2, 4, 2);
    MeshPtr m = b.Build("Plane");
    EXPECT_EQ(m->TriangleCount(), 16u);
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        Vec3 a = m->positions[m->indices[i]], b2 = m->positions[m->indices[i + 1]],
             c = m->positions[m->indices[i + 2]];
        EXPECT_GT(glm::cross(b2 - a, c - a).y, 0);
    }
    EXPECT_EQ(m->GetBounds().Size(), Vec3(4, 0, 2));
}

TEST(MeshBuilder, SubMeshesSplitTheIndicesPerMaterialSlot) {
    MeshBuilder b;
    b.Box();
    b.NextSubMesh();
    b.Sphere(0.5f, 6, 4);
    MeshPtr m = b.Build("Two");
    ASSERT_EQ(m->SubMeshCount(), 2);
    // A box has 6 faces of 2 triangles with 3 indices each, 36 in all, so the second submesh must
    // start at index 36.
    EXPECT_EQ(m->GetSubMesh(0).index_count, 36u);
    EXPECT_EQ(m->GetSubMesh(1).first_index, 36u);
    EXPECT_EQ(m->GetSubMesh(0).index_count + m->GetSubMesh(1).index_count, m->indices.size());
    // A slot past the end gives an empty range, so asking for it is no error.
    EXPECT_EQ(m->GetSubMesh(5).index_count, 0u);
}

TEST(Mesh, RunTimeMeshesValidateAndRecomputeBounds) {
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    m.indices = {0, 1, 2};
    // The edges from the first corner are (0, 0, 1) and (1, 0, 0); their cross product is (0, 1,
    // 0), so this corner order faces up.
    m.RecalculateNormals();
    m.MarkChanged();
    EXPECT_TRUE(m.IsValid());
    EXPECT_NEAR(m.normals[0].y, 1, 1e-6);
    EXPECT_EQ(m.GetBounds().center, Vec3(0.5f, 0, 0.5f));
    uint32_t rev = m.Revision();
    // With three positions the highest legal index is 2.
    m.indices = {0, 1, 3};
    EXPECT_FALSE(m.IsValid()) << "index out of range";
    m.indices = {0, 1};
    EXPECT_FALSE(m.IsValid()) << "not whole triangles";
    // Assigning to the public vectors runs no code of Mesh, so an explicit MarkChanged is what
    // tells users of the revision that the data moved on.
    m.MarkChanged();
    EXPECT_NE(m.Revision(), rev);
    // An empty mesh still counts as valid: zero indices make whole triangles and none is out of
    // range.
    m.Clear();
    EXPECT_TRUE(m.IsValid());
}

TEST(Models, CompositesAreDeterministicAndShareMeshes) {
    MeshPtr a = models::Tree(models::TreeKind::Pine, 3), b = models::Tree(models::TreeKind::Pine, 3);
    // The same kind and seed must repeat the positions exactly, and the next seed must change
    // them.
    EXPECT_EQ(a->positions, b->positions);
    EXPECT_NE(models::Tree(models::TreeKind::Pine, 4)->positions, a->positions);
    for (auto kind : {models::TreeKind::Pine, models::TreeKind::Round, models::TreeKind::Birch})
        EXPECT_GT(models::Tree(kind, 1)->GetBounds().Size().y, 2.0f);
    EXPECT_TRUE(models::Rock(2)->IsValid());
    EXPECT_TRUE(models::Bush(2)->IsValid());
    Model w1 = models::Animal(), w2 = models::Animal();
    // Find gives an index into parts; the loops below take a negative result as a missing name.
    EXPECT_EQ(w1.parts[w1.Find("leg_fl")].mesh, w2.parts[w2.Find("leg_br")].mesh) << "legs share one mesh";
    for (const char* p : {"body", "head", "leg_fl", "leg_fr", "leg_bl", "leg_br", "tail"})
        EXPECT_GE(w1.Find(p), 0) << p;
    Model person = models::Person();
    for (const char* p : {"body", "head", "arm_l", "arm_r", "leg_l", "leg_r"})
        EXPECT_GE(person.Find(p), 0) << p;
    // Feet on the ground: the baked model starts near y = 0.
    EXPECT_NEAR(person.Bake("p")->GetBounds().Min().y, 0, 0.05f);
    EXPECT_NEAR(w1.Bake("w")->GetBounds().Min().y, 0, 0.05f);
    // At least six parts bake down to three submeshes, so submeshes do not follow parts one to
    // one.
    EXPECT_EQ(person.Bake("p")->SubMeshCount(), 3);
}

TEST(Material, RenderModesSetBlendDepthAndOrder) {
    // Fade scales the source by its alpha while blending. Transparent uses the factor One, so its
    // colour has to be multiplied by alpha beforehand, which is what premultiply asks for. Both
    // leave depth writes off, so a see-through surface does not hide what is drawn behind it
    // later.
    struct Case {
        BlendMode mode;
        BlendFactor src, dst;
        bool depth_write, alpha_test, alpha_blend, premultiply;
        int queue;
    } cases[] = {
        {BlendMode::Opaque, BlendFactor::One, BlendFactor::Zero, true, false, false, false, 2000},
        {BlendMode::Cutout, BlendFactor::One, BlendFactor::Zero, true, true, false, false, 2450},
        {BlendMode::Fade, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false, false, true, false,
         3000},
        {BlendMode::Transparent, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false, false, false, true,
         3000},
    };
    auto base = Material::Create("m", {0.2f, 0.4f, 0.6f, 1});
    for (const Case& c : cases) {
        // A fresh copy for each mode keeps state left by the previous mode from making a check
        // pass.
        auto m = base->Copy();
        m->SetRenderMode(c.mode);
        EXPECT_EQ(m->src_blend, c.src);
        EXPECT_EQ(m->dst_blend, c.dst);
        EXPECT_EQ(m->depth_write, c.depth_write);
        EXPECT_EQ(m->alpha_test, c.alpha_test);
        EXPECT_EQ(m->alpha_blend, c.alpha_blend);
        EXPECT_EQ(m->premultiply, c.premultiply);
        EXPECT_EQ(m->render_queue, c.queue);
        EXPECT_EQ(m->IsTransparent(), c.queue >= 3000);
    }
    auto copy = base->Copy();
    copy->color.a = 0.5f;
    EXPECT_EQ(base->color.a, 1) << "a copy is independent";
}

TEST(Camera, WorldAndScreenConvertBothWays) {
    Camera cam;
    cam.position = {1, 2, -5};
    cam.rotation = math::Euler(20, 30, 0);
    cam.pixel_width = 800;
    cam.pixel_height = 600;
    // A point on the view axis lands at half of 800 by 600. Screen z is the distance along that
    // axis in world units, so 10 goes in and 10 comes out.
    Vec3 ahead = cam.position + cam.Forward() * 10.0f;
    Vec3 s = cam.WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 400, 0.01);
    EXPECT_NEAR(s.y, 300, 0.01);
    EXPECT_NEAR(s.z, 10, 1e-4);
    // Right is right and up is up on screen (origin bottom-left).
    EXPECT_GT(cam.WorldToScreenPoint(ahead + cam.Right()).x, 400);
    EXPECT_GT(cam.WorldToScreenPoint(ahead + cam.Up()).y, 300);
    EXPECT_LT(cam.WorldToScreenPoint(cam.position - cam.Forward()).z, 0) << "behind";
    // The z of a screen point carries its depth, so ScreenToWorldPoint can return to the exact
    // point, while a ray needs only x and y.
    for (Vec3 p : {Vec3(3, 1, 4), Vec3(-2, 0.5f, 7), Vec3(0, -1, 12)}) {
        Vec3 sp = cam.WorldToScreenPoint(p);
        Vec3 back = cam.ScreenToWorldPoint(sp);
        EXPECT_NEAR(glm::length(back - p), 0, 1e-3);
        Ray r = cam.ScreenPointToRay(Vec2(sp));
        Vec3 to = p - r.origin;
        // The cross product vanishes for parallel vectors, but also for opposite ones; the dot
        // product below rules out a ray that points away.
        EXPECT_NEAR(glm::length(glm::cross(math::Normalized(to), r.direction)), 0, 1e-4)
            << "the ray passes the point";
        EXPECT_GT(glm::dot(to, r.direction), 0);
    }
    EXPECT_TRUE(cam.IsInside({10, 10}));
    EXPECT_FALSE(cam.IsInside({-1, 10}));
}

TEST(RenderWorld, StaleHandlesStopResolving) {
    RenderWorld w;
    RenderHandle a = w.Create();
    // A non-default layer is left in the slot, so the check after reuse can tell a reset instance
    // from a leftover one: it must read 0, not 3.
    w.Get(a)->layer = 3;
    w.Destroy(a);
    EXPECT_EQ(w.Get(a), nullptr);
    RenderHandle b = w.Create();
    // Both handles have the same index, yet only the new one resolves. A handle therefore has to
    // carry more than the index to tell two users of a slot apart.
    EXPECT_EQ(b.index, a.index) << "slot reused";
    EXPECT_EQ(w.Get(a), nullptr) << "the old handle does not reach the new instance";
    EXPECT_EQ(w.Get(b)->layer, 0);
    w.Destroy(a);  // destroying twice through a stale handle does nothing
    // The stale destroy must neither remove the new instance nor lower the count.
    EXPECT_TRUE(w.Valid(b));
    EXPECT_EQ(w.InstanceCount(), 1u);
    // A default handle resolves to null, so it can stand for "no instance".
    EXPECT_EQ(w.Get(RenderHandle{}), nullptr);
}

TEST(Particles, BurstsEmitAndDieWithTheirOwnRandomStream) {
    RenderWorld w;
    RenderHandle h = w.CreateEmitter();
    ParticleEmitter* e = w.GetEmitter(h);
    e->settings = ParticleSettings::Preset("hit");
    e->Play();
    // The whole burst exists as soon as Play returns, before a single simulation step.
    EXPECT_EQ(static_cast<int>(e->Particles().size()), e->settings.burst);
    // Sixty steps make one second, within which the burst has to die out.
    for (int i = 0; i < 60; ++i) w.SimulateParticles(1.0f / 60);
    EXPECT_TRUE(e->Particles().empty());
    EXPECT_FALSE(e->IsAlive());
    RenderHandle rain = w.CreateEmitter();
    w.GetEmitter(rain)->settings = ParticleSettings::Preset("rain");
    w.GetEmitter(rain)->Play();
    // Rain keeps emitting instead: after 30 steps, half a second, more than 100 particles must be
    // alive.
    for (int i = 0; i < 30; ++i) w.SimulateParticles(1.0f / 60);
    EXPECT_GT(w.GetEmitter(rain)->Particles().size(), 100u);
    w.DestroyEmitter(rain);
    EXPECT_EQ(w.GetEmitter(rain), nullptr);
}

TEST(RenderAssets, DescriptionsGiveSharedMeshesAndMaterials) {
    using nlohmann::json;
    // A bare string is short for an object with just that shape, and both spellings must give the
    // same mesh pointer.
    EXPECT_EQ(RenderAssets::Mesh("box"), RenderAssets::Mesh(json{{"shape", "box"}}));
    EXPECT_EQ(RenderAssets::Mesh("tree_pine"), RenderAssets::Mesh("tree_pine"));
    // The seed is part of what identifies a mesh, so two seeds must not share one.
    EXPECT_NE(RenderAssets::Mesh(json{{"shape", "rock"}, {"seed", 1}}),
              RenderAssets::Mesh(json{{"shape", "rock"}, {"seed", 2}}));
    auto m = RenderAssets::Material(json{{"color", {1, 0, 0, 0.5}}, {"mode", "Fade"}});
    EXPECT_EQ(m, RenderAssets::Material(json{{"color", {1, 0, 0, 0.5}}, {"mode", "Fade"}}));
    EXPECT_EQ(m->GetRenderMode(), BlendMode::Fade);
    EXPECT_EQ(m->color.a, 0.5f);
    struct Bad {
        json spec;
        const char* message;
    } meshes[] = {{"teapot", "unknown mesh shape"},
                  {json{{"shape", "box"}, {"size", {1, 2}}}, "size"},
                  {json{{"shape", "sphere"}, {"segments", 100000}}, "segments"},
                  {42, "shape"},
                  {json{{"shape", "tree"}, {"kind", "palm"}}, "kind"}};
    for (const Bad& b : meshes) {
        try {
            RenderAssets::Mesh(b.spec);
            // Reached only when nothing was thrown. ADD_FAILURE records that and lets the loop try
            // the remaining specs.
            ADD_FAILURE() << b.spec.dump();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(RenderAssets::Material(json{{"mode", "Glass"}}), std::runtime_error);
    // An unknown key is an error and not silently ignored, so a misspelt field cannot pass for a
    // default.
    EXPECT_THROW(RenderAssets::Material(json{{"colour", {1, 1, 1}}}), std::runtime_error);
    EXPECT_THROW(RenderAssets::Material("no such material"), std::runtime_error);
    // Registration makes a bare name usable as a description; an unregistered one throws, as
    // above.
    RenderAssets::RegisterMaterial("leaf", Material::Create("leaf", {0, 1, 0, 1}));
    EXPECT_EQ(RenderAssets::Material("leaf")->name, "leaf");
}

TEST(NullRenderer, DrawsNothingAndHasNoScreenshot) {
    auto r = CreateNullRenderer();
    RenderWorld w;
    Camera c;
    r->BeginFrame(320, 200);
    r->DrawWorld(w, c);
    r->DrawUi({});
    r->EndFrame();
    EXPECT_EQ(r->Stats().draw_calls, 0);
    EXPECT_EQ(r->Stats().triangles, 0);
    std::string error;
    // The failure comes back as false with a reason in error, and no exception is needed.
    EXPECT_FALSE(r->SaveScreenshot("/tmp/never.png", &error));
    EXPECT_NE(error.find("headless"), std::string::npos);
    Image icon;
    // The call reports false but still sizes the image, so a caller that goes on has one of the
    // width it asked for.
    EXPECT_FALSE(r->RenderToImage(w, c, 16, 16, icon));
    EXPECT_EQ(icon.width, 16) << "a blank icon of the asked size";
}

}  // namespace
