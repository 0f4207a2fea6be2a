#pragma once
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

// Alpha that multiplies down its subtree, and two switches for everything below it:
// buttons stop reacting when not interactable; nothing below takes hits when it does not
// block the pointer.
class UiAlphaGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocks_raycasts = true;

    static void Reflect(TypeBuilder& t);
    void SetAlpha(float a) { alpha = a; }
};

}  // namespace engine
