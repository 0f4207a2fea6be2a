#pragma once
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {
class MeshRenderer;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class Selectable;

// Switches between the opaque and see-through looks of a material.
class MaterialTool {
public:
    static void ChangeRenderMode(engine::Material* material, engine::BlendMode mode);
    static bool IsStandard(const engine::Material* material) { return HasColor(material); }
    static bool HasColor(const engine::Material* material) { return material && material->has_color; }
};

// Turns its object see-through while it stands between the camera and the player, so trees
// and walls never hide him.
class TransparentBehindFX : public engine::Component {
public:
    float opacity = 0.5f;
    float distance = 5;
    float refresh_rate = 0.25f;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SetMaterial(bool transparent);
    bool IsSeeThrough() const { return see_through_; }
    // The test of one refresh: true when the object stands on the camera's side of the target.
    bool ShouldSeeThrough() const;
    static engine::Registry<TransparentBehindFX>::Walk GetAll();

private:
    engine::Registry<TransparentBehindFX>::Membership registered_;
    engine::Ref<Selectable> select_;
    std::vector<engine::Ref<engine::MeshRenderer>> renders_;
    std::vector<engine::MaterialPtr> materials_, materials_transparent_;
    float timer_ = 0;
    bool see_through_ = false;
};

}  // namespace Kestrow
