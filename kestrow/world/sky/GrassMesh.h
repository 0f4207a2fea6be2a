#pragma once
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// A flat rectangular grid, width by height cells of `spacing`, that a grass material is drawn
// on. Built once at creation into the object's renderer.
class GrassMesh : public engine::Component {
public:
    float width = 1, height = 1, spacing = 1;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override { RefreshMesh(); }
    void RefreshMesh();
    // Empty when a size or the spacing is below 0.01.
    static void Build(engine::Mesh& mesh, float width, float height, float spacing);
};

}  // namespace Kestrow
