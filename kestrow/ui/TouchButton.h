#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// The act, attack and jump buttons of touch play: a tap does what the key does.
class TouchButton : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    // "act", "attack" or "jump".
    void Press(const std::string& what);
};

}  // namespace Kestrow
