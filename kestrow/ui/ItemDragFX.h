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

// The marker under the pointer while a stack is dragged: it shows where the stack will land
// and, over an object the item can be used on, the name of that action.
class ItemDragFX : public engine::Component {
public:
    engine::Ref<engine::Object> icon_group;
    engine::Ref<engine::UiText> title;
    float refresh_rate = 0.1f;
    engine::Ref<ItemSlot> current_slot;
    engine::Ref<Selectable> current_select;

    ~ItemDragFX() override;
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static ItemDragFX* Get();
    // The per-frame step for a frame time (what LateUpdate runs).
    void Step(float dt);
    bool IsShowing() const;

private:
    float timer_ = 0;
};

}  // namespace Kestrow
