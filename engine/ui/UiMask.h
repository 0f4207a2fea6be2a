#pragma once
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

// Clips everything below its element to the element's rectangle, for drawing and hits.
class UiMask : public Component {
public:
    static void Reflect(TypeBuilder&) {}
};

}  // namespace engine
