#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/UiSprite.h"

namespace engine {

// Sprites by name. Atlases are owned here so sprites may point at them for good.
// A few plain shapes are always there: "White", "Panel" (rounded, 9-slice), "Circle", "Ring".
class UiSprites {
public:
    // Takes an atlas; returns it so sprites can be cut from it.
    static const Image* AddAtlas(const std::string& name, Image image);
    static void Add(const UiSprite& sprite);
    // Null when unknown.
    static const UiSprite* Find(const std::string& name);
    static void Clear();  // back to the built-in shapes
    // Runs make (which adds atlases and sprites) just before the sprites are first used, so
    // programs that never draw do not pay for drawing them at start-up. Returns true.
    static bool AddLater(std::function<void()> make);
};

}  // namespace engine
