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
// its target. Its destructible feeds it the hit points every frame. In the world it is drawn by
// models: `bar` shown while hurt, `fill_bar` scaled along x by the share of hit points left.
class HPBar : public engine::Component {
public:
    engine::Ref<engine::UiImage> fill;
    engine::Ref<engine::UiAlphaGroup> canvas_group;
    engine::Ref<engine::Object> bar;
    engine::Ref<engine::Object> fill_bar;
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
