#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// The menu scene's way into the world until the menus have their own rules: a button wired
// to Play loads the world scene.
class PlayButton : public engine::Component {
public:
    std::string scene = "LargeMap";
    static void Reflect(engine::TypeBuilder& t);
    void Play();
};

}  // namespace Kestrow
