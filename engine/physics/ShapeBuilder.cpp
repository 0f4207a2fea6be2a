// Library shapes from our shape descriptions, with the object's scale baked in.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {
namespace {

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Each index must lie inside the vertex array, because the library reads it unchecked. An empty
// vertex array fails too, since even index 0 is then out of range.
bool ValidMesh(const ColliderShape& s) {
    if (!s.vertices || !s.indices || s.indices->empty()) return false;
    for (uint32_t i : *s.indices)
        if (i >= s.vertices->size()) return false;
    return true;
}

// Two samples a side make one cell, the least a field can have. A 3 by 2 grid needs exactly 6
// heights.
bool ValidHeightfield(const ColliderShape& s) {
    const HeightfieldData* h = s.heightfield.get();
    return h && h->samples_x >= 2 && h->samples_z >= 2 &&
           h->heights.size() == size_t(h->samples_x) * size_t(h->samples_z);
}

}  // namespace

void PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
    const ColliderShape& s = e.shape;
    const Vec3 scale = e.pose.scale;
    e.offset = s.center * scale;
    // Only a valid mesh fills this again, so null also tells GatherStaticGeometry that a mesh was
    // replaced by the small box.
    e.mesh_data.reset();
    switch (s.kind) {
        case ShapeKind::Box: {
            // Size is the full extent. The abs allows mirrored scales and the floor keeps a flat
            // box from having no thickness: size (2, 0, 4) with scale (1, 1, -1) gives half
            // extents (1, 0.0001, 2).
            Vec3 half = glm::abs(s.size * scale) * 0.5f;
            e.bt_shape = std::make_unique<btBoxShape>(ToBt(glm::max(half, Vec3(1e-4f))));
            break;
        }
        case ShapeKind::Sphere: {
            // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
            // becomes 1.5.
            float r =
                std::fabs(s.radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            e.bt_shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
            break;
        }
        case ShapeKind::Capsule: {
            int a = s.axis;
            float along = std::fabs(scale[a]);
            float across = MaxAbs(scale[(a + 1) % 3], scale[(a + 2) % 3]);
            float r = std::max(std::fabs(s.radius) * across, 1e-4f);
            // Our height includes both caps, the library's is the cylinder between them. Radius
            // 0.5 and height 2 at scale 1 leave a cylinder of 1; a height below two radii gives 0,
            // a plain sphere.
            float cyl = std::max(std::fabs(s.height) * along - 2 * r, 0.0f);
            if (a == 0)
                e.bt_shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (a == 2)
                e.bt_shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else
                e.bt_shape = std::make_unique<btCapsuleShape>(r, cyl);
            break;
        }
        case ShapeKind::Mesh: {
            if (!ValidMesh(s)) {
                Log::Warning("physics: mesh collider without valid triangles; using an empty box");
                e.bt_shape = std::make_unique<btBoxShape>(btVector3(1e-4f, 1e-4f, 1e-4f));
                break;
            }
            // The library keeps these pointers and copies nothing, so the arrays behind e.shape
            // must stay alive and unchanged as long as bt_shape does.
            auto* verts = const_cast<btScalar*>(&s.vertices->front().x);
            auto* idx = reinterpret_cast<int*>(const_cast<uint32_t*>(s.indices->data()));
            e.mesh_data = std::make_unique<btTriangleIndexVertexArray>(
                int(s.indices->size() / 3), idx, int(3 * sizeof(int)), int(s.vertices->size()), verts,
                int(sizeof(Vec3)));
            // The last argument puts off building the tree, which has to cover the scaled
            // triangles, so the scale is set first.
            auto mesh = std::make_unique<btBvhTriangleMeshShape>(e.mesh_data.get(), true, false);
            mesh->setLocalScaling(ToBt(scale));
            mesh->buildOptimizedBvh();
            e.bt_shape = std::move(mesh);
            break;
        }
        case ShapeKind::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            if (s.vertices && s.vertices->size() >= 4) {
                // Keep only the hull's own corners: interior points slow every support query.
                btConvexHullComputer computer;
                computer.compute(&s.vertices->front().x, int(sizeof(Vec3)), int(s.vertices->size()), 0, 0);
                for (int i = 0; i < computer.vertices.size(); ++i)
                    hull->addPoint(computer.vertices[i], false);
            }
            // Reached with fewer than four input points or when too few corners were kept. The
            // single origin point below keeps the hull from being empty.
            if (hull->getNumPoints() < 4) {
                Log::Warning("physics: convex hull needs four points not in one plane; using them as given");
                if (s.vertices)
                    for (const Vec3& p : *s.vertices) hull->addPoint(ToBt(p), false);
                if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
            }
            // No margin: rays and bounds then meet the hull exactly where its points say.
            hull->setMargin(0);
            hull->setLocalScaling(ToBt(scale));
            // The points were added without updating the bounds, so they are computed once here,
            // after margin and scale are final.
            hull->recalcLocalAabb();
            e.bt_shape = std::move(hull);
            break;
        }
        case ShapeKind::Heightfield: {
            if (!ValidHeightfield(s)) {
                // A missing or empty field gets the small box silently; only heights that do not
                // fit the grid are logged.
                if (s.heightfield && !s.heightfield->heights.empty())
                    Log::Warning("physics: heightfield needs at least 2x2 samples matching its size");
                e.bt_shape = std::make_unique<btBoxShape>(btVector3(1e-4f, 1e-4f, 1e-4f));
                break;
            }
            const HeightfieldData& h = *s.heightfield;
            auto [lo, hi] = std::minmax_element(h.heights.begin(), h.heights.end());
            float min_h = *lo, max_h = *hi;
            if (max_h - min_h < 1e-4f) max_h = min_h + 1e-4f;
            // The heights are not copied either. The 1 makes y the up axis, and the false picks
            // the cell diagonal that GatherStaticGeometry repeats.
            auto field = std::make_unique<btHeightfieldTerrainShape>(
                h.samples_x, h.samples_z, h.heights.data(), min_h, max_h, 1, false);
            field->setLocalScaling(btVector3(h.cell_size.x * scale.x, scale.y, h.cell_size.y * scale.z));
            field->buildAccelerator();
            // The library centres the field on its bounds; our origin is its corner.
            e.offset =
                Vec3((h.samples_x - 1) * h.cell_size.x * 0.5f * scale.x, (min_h + max_h) * 0.5f * scale.y,
                     (h.samples_z - 1) * h.cell_size.y * 0.5f * scale.z) +
                e.offset;
            e.bt_shape = std::move(field);
            break;
        }
    }
}

}  // namespace engine
