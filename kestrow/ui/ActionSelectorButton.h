#pragma once
#include "kestrow/ui/UISlot.h"

namespace engine {
class UiImage;
class UiText;
}  // namespace engine

namespace Kestrow {

class SAction;

// One entry of an action menu: the action it offers and its title in the current language.
class ActionSelectorButton : public UISlot {
public:
    engine::Ref<engine::UiText> title;
    engine::Ref<engine::UiImage> highlight;
    const SAction* action = nullptr;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;

    void SetButton(const SAction* a);
    const SAction* GetAction() const { return action; }
};

}  // namespace Kestrow
