#pragma once
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
class UiText;
}  // namespace engine

namespace Kestrow {

class Selectable;

// The hint over an object that the selected stack can be used on.
class ItemMergeFX : public engine::Component {
public:
    engine::Ref<engine::Object> icon_group;
    engine::Ref<engine::UiText> title;
    engine::Ref<Selectable> target;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void Step();
    bool IsShowing() const;

private:
    bool had_target_ = false;
};

}  // namespace Kestrow
