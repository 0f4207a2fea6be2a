/*
 * Rings the square map with four tilted boxes, each with a collider and a mesh of one size,
 * sharing one material. Each side gets its own slope frame, turned into a rotation, and the box is
 * set so that its top face follows the line HeightAt gives.
 */
#include "kestrow/world/gen/SeaShore.h"

#include <cmath>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Kestrow {

std::vector<engine::Object*> SeaShore::Build(engine::Transform* parent, float map_size, int layer,
                                             const engine::Color& sand) {
    std::vector<engine::Object*> out;
    const float slope = std::atan2(kDrop, kWidth);
    // The slant is sqrt(144 + 9), about 12.37; the extra 0.5 carries each end 0.25 further, so the
    // upper one overlaps the border.
    const float length = std::sqrt(kWidth * kWidth + kDrop * kDrop) + 0.5f;
    const float along = 2 * map_size + 2 * kWidth;  // past the corners, where the sides overlap
    const engine::Vec3 up(0, 1, 0);
    auto mat = engine::Material::Create("shore", sand);
    mat->cast_shadows = false;
    const engine::Vec3 sides[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const engine::Vec3& d : sides) {
        // Local x runs down the slope, y is the slope's normal, z along the border.
        const engine::Vec3 down = d * std::cos(slope) - up * std::sin(slope);
        const engine::Vec3 normal = d * std::sin(slope) + up * std::cos(slope);
        // Crossed in this order the frame is right-handed, as quat_cast needs: d = (1, 0, 0) gives
        // side (0, 0, 1).
        const engine::Vec3 side = glm::cross(down, normal);
        const engine::Quat rot = glm::quat_cast(glm::mat3(down, normal, side));
        const engine::Vec3 top = d * (map_size + kWidth * 0.5f) - up * (kDrop * 0.5f);
        engine::Object* o = engine::Object::Create("shore", parent);
        o->is_static = true;
        o->layer = layer;
        // The box is 1 thick, so its centre lies half a unit under the surface's midpoint.
        o->GetTransform().SetPositionAndRotation(top - normal * 0.5f, rot);
        const engine::Vec3 size(length, 1, along);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        engine::MeshBuilder b;
        b.Box(size);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->SetMesh(b.Build("shore"));
        r->SetMaterials({mat});
        out.push_back(o);
    }
    return out;
}

}  // namespace Kestrow
