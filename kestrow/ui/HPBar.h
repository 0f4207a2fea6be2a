#pragma once
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
class UiAlphaGroup;
class UiImage;
}  // namespace engine

namespace Kestrow {

// The health bar over a damaged object: faces the camera, shows only while hurt and goes with
// its target. Until destructibles have their rules, the owner feeds the hit points here.
class HPBar : public engine::Component {
public:
    engine::Ref<engine::UiImage> fill;
    engine::Ref<engine::UiAlphaGroup> canvas_group;
    engine::Ref<engine::Object> target;
    int target_hp = 1;
    int target_max_hp = 1;
    bool target_dead = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetTarget(engine::Object* object, int hp, int max_hp);
    // The frame step without the camera (what Update runs after facing it).
    void Step();
};

}  // namespace Kestrow
