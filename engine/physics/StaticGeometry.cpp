// Triangles of the unmoving colliders, for the navigation bake.
#include <LinearMath/btConvexHullComputer.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {
namespace {

void AddTriangle(TriangleSoup& out, int a, int b, int c) {
    out.indices.push_back(a);
    out.indices.push_back(b);
    out.indices.push_back(c);
}

// Adds a convex polyhedron's faces (as fans) facing away from its centre.
void AddConvexFaces(TriangleSoup& out, const std::vector<Vec3>& pts,
                    const std::vector<std::vector<int>>& faces) {
    // The mean of the corners lies inside a convex solid, so it can tell outward from inward. It
    // divides by the count, so pts must not be empty.
    Vec3 centre(0);
    for (const Vec3& p : pts) centre += p;
    centre /= float(pts.size());
    // Faces index into pts; base moves them to where these points start in the shared soup.
    int base = int(out.vertices.size());
    out.vertices.insert(out.vertices.end(), pts.begin(), pts.end());
    for (const auto& f : faces)
        for (size_t k = 1; k + 1 < f.size(); ++k) {
            // A fan around the first corner: face {0, 1, 3, 2} becomes triangles 0, 1, 3 and 0, 3,
            // 2.
            int a = f[0], b = f[k], c = f[k + 1];
            Vec3 n = glm::cross(pts[b] - pts[a], pts[c] - pts[a]);
            // A normal pointing towards the centre means the winding is inward, and swapping two
            // corners turns it round. Callers may therefore list a face in either direction.
            if (glm::dot(n, pts[a] - centre) < 0) std::swap(b, c);
            AddTriangle(out, base + a, base + b, base + c);
        }
}

void AddBox(TriangleSoup& out, const btTransform& t, const btVector3& h) {
    std::vector<Vec3> pts;
    // The bits of i choose the signs of x, y and z: i = 5 is (+x, -y, +z). The face table below
    // depends on this numbering and lists each face's corners in order around its edge.
    for (int i = 0; i < 8; ++i)
        pts.push_back(
            FromBt(t * btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z())));
    static const std::vector<std::vector<int>> faces = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    AddConvexFaces(out, pts, faces);
}

}  // namespace

// Appends each accepted collider's triangles in world space to one vertex and index list.
// Colliders with a body are left out even when kinematic, as are triggers, disabled ones and those
// waiting to be destroyed.
TriangleSoup PhysicsWorld::GatherStaticGeometry(LayerMask mask) const {
    TriangleSoup out;
    for (const ColliderEntry& e : impl_->entries) {
        if (!e.alive || e.pending_destroy || !e.enabled || e.is_trigger || e.has_body) continue;
        if (((mask >> e.layer) & 1u) == 0) continue;
        const btTransform& t = e.object->getWorldTransform();
        switch (e.shape.kind) {
            case ShapeKind::Box:
                // The library stores a box shrunk by its margin, so the margin is added back to
                // get the real size.
                AddBox(out, t, static_cast<const btBoxShape*>(e.bt_shape.get())->getHalfExtentsWithMargin());
                break;
            case ShapeKind::Sphere: {
                // Round shapes enter the bake as their boxes: close enough once the agent
                // radius has grown them.
                btScalar r = static_cast<const btSphereShape*>(e.bt_shape.get())->getRadius();
                AddBox(out, t, btVector3(r, r, r));
                break;
            }
            case ShapeKind::Capsule: {
                auto* c = static_cast<const btCapsuleShape*>(e.bt_shape.get());
                btVector3 h(c->getRadius(), c->getRadius(), c->getRadius());
                // The half height covers only the cylinder, so the radius stays added for the cap:
                // radius 0.5 and half height 0.5 along y give (0.5, 1, 0.5).
                h[c->getUpAxis()] += c->getHalfHeight();
                AddBox(out, t, h);
                break;
            }
            case ShapeKind::ConvexHull: {
                auto* hull = static_cast<const btConvexHullShape*>(e.bt_shape.get());
                btConvexHullComputer computer;
                std::vector<btVector3> scaled;
                // The hull computer knows nothing of the shape's local scaling, so it gets points
                // already scaled.
                for (int i = 0; i < hull->getNumPoints(); ++i) scaled.push_back(hull->getScaledPoint(i));
                // Leaves the switch, so a hull without volume adds nothing to the soup.
                if (scaled.size() < 4) break;
                computer.compute(&scaled[0].x(), int(sizeof(btVector3)), int(scaled.size()), 0, 0);
                if (computer.faces.size() == 0) break;
                std::vector<Vec3> pts;
                for (int i = 0; i < computer.vertices.size(); ++i)
                    pts.push_back(FromBt(t * computer.vertices[i]));
                std::vector<std::vector<int>> faces;
                for (int f = 0; f < computer.faces.size(); ++f) {
                    std::vector<int> face;
                    // A face is stored as the index of one of its edges; following the next edge
                    // until the first comes round again lists its corners. The size limit bounds
                    // the walk.
                    const btConvexHullComputer::Edge* start = &computer.edges[computer.faces[f]];
                    const btConvexHullComputer::Edge* edge = start;
                    do {
                        face.push_back(edge->getSourceVertex());
                        edge = edge->getNextEdgeOfFace();
                    } while (edge != start && face.size() < 1024);
                    faces.push_back(std::move(face));
                }
                AddConvexFaces(out, pts, faces);
                break;
            }
            case ShapeKind::Mesh: {
                // Null when BuildShape found the mesh invalid, in which case its vertices and
                // indices must not be read.
                if (!e.mesh_data) break;
                const auto& verts = *e.shape.vertices;
                const auto& idx = *e.shape.indices;
                Vec3 s = e.pose.scale;
                // An odd number of negative axes turns triangles inside out: (-1, 1, 1) does, (-1,
                // -1, 1) does not. Swapping two corners below restores the facing.
                bool mirrored = s.x * s.y * s.z < 0;
                int base = int(out.vertices.size());
                // The object's transform holds only rotation and position, so the scale is applied
                // here.
                for (const Vec3& v : verts) out.vertices.push_back(FromBt(t * ToBt(v * s)));
                for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                    int a = base + int(idx[i]), b = base + int(idx[i + 1]), c = base + int(idx[i + 2]);
                    if (mirrored) std::swap(b, c);
                    AddTriangle(out, a, b, c);
                }
                break;
            }
            case ShapeKind::Heightfield: {
                if (!e.shape.heightfield || e.shape.heightfield->heights.empty()) break;
                const HeightfieldData& h = *e.shape.heightfield;
                Vec3 s = e.pose.scale;
                Quat r = glm::normalize(e.pose.rotation);
                int base = int(out.vertices.size());
                for (int z = 0; z < h.samples_z; ++z)
                    for (int x = 0; x < h.samples_x; ++x) {
                        // Heights are stored row by row along x: with 5 samples in x, the sample
                        // at x = 2, z = 1 is number 7.
                        Vec3 local(x * h.cell_size.x, h.heights[size_t(z) * h.samples_x + x],
                                   z * h.cell_size.y);
                        out.vertices.push_back(e.pose.position + r * (local * s));
                    }
                bool mirrored = s.x * s.y * s.z < 0;
                // The same split of each cell as the collision field uses.
                for (int z = 0; z + 1 < h.samples_z; ++z)
                    for (int x = 0; x + 1 < h.samples_x; ++x) {
                        // With 5 samples in x, the cell at x = 1, z = 2 has corners 11, 12, 16 and
                        // 17 after base. Both triangles share the edge from v10 to v01, and at
                        // positive scale their winding faces up.
                        int v00 = base + z * h.samples_x + x, v10 = v00 + 1;
                        int v01 = v00 + h.samples_x, v11 = v01 + 1;
                        if (mirrored) {
                            AddTriangle(out, v00, v10, v01);
                            AddTriangle(out, v10, v11, v01);
                        } else {
                            AddTriangle(out, v00, v01, v10);
                            AddTriangle(out, v10, v01, v11);
                        }
                    }
                break;
            }
        }
    }
    return out;
}

}  // namespace engine
