#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Renderer;

// Item icons drawn from their models: a three-quarter view of the mesh filling a square
// image, lit from the upper left, on a transparent background.
class IconRenderer {
public:
    // False (and a blank image) when the renderer cannot draw, e.g. headless.
    static bool Render(Renderer& renderer, const MeshPtr& mesh, const std::vector<MaterialPtr>& materials,
                       int size, Image& out);
};

}  // namespace engine
