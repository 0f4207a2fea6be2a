#pragma once
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// A flat disc of rings and spokes that a grass material is drawn on; built once at creation.
class GrassCircle : public engine::Component {
public:
    float radius = 1, spacing = 1;
    int precision = 10;  // angular segments

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override { RefreshMesh(); }
    void RefreshMesh();
    static void Build(engine::Mesh& mesh, float radius, float spacing, int precision);
};

}  // namespace Kestrow
