#pragma once
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
class UiText;
}  // namespace engine

namespace Kestrow {

class ItemSlot;
class Selectable;

// The ring on the ground under the pointer while a stack is selected: where a tap will use it,
// with the name of the action it would run on the object under the pointer.
class ItemSelectedFX : public engine::Component {
public:
    engine::Ref<engine::Object> icon_group;
    engine::Ref<engine::UiText> title;
    float refresh_rate = 0.1f;
    engine::Ref<ItemSlot> current_slot;
    engine::Ref<Selectable> current_select;

    ~ItemSelectedFX() override;
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static ItemSelectedFX* Get();
    void Step(float dt);

private:
    float timer_ = 0;
};

}  // namespace Kestrow
