#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

// Grass over the generated world: tufts of blades scattered on the zones of the listed biomes
// after each generation, merged into one mesh per square chunk so the whole field costs a
// draw call per chunk. Drawn from the world seed, so a world keeps its grass.
class GrassField : public engine::Component {
public:
    std::vector<std::string> biomes;  // biome ids that grow grass
    float density = 0.5f;             // tufts per square metre
    float chunk_size = 45;
    float blade_height = 0.45f;
    int blades = 3;
    engine::Color color{0.36f, 0.62f, 0.24f, 1};
    engine::Color tip_color{0.62f, 0.80f, 0.36f, 1};
    static inline bool enabled = true;  // off: no grass is built (for comparisons)

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void OnDestroy() override;

    void Rebuild();
    int ChunkCount() const { return static_cast<int>(chunks_.size()); }
    int TuftCount() const { return tufts_; }

private:
    std::vector<engine::Ref<engine::Object>> chunks_;
    int tufts_ = 0;
};

}  // namespace Kestrow
