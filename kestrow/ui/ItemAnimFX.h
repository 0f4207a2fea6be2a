#pragma once
#include <string>

#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

// An effect on an equipped item's model that plays while the wearer plays one animation (a
// swing trail, a spark).
class ItemAnimFX : public engine::Component {
public:
    std::string anim;
    engine::Ref<engine::Object> fx;

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;

    void OnAnim(const std::string& name, float duration);

private:
    float left_ = 0;
};

}  // namespace Kestrow
