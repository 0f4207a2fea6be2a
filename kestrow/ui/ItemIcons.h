#pragma once
#include <string>

namespace engine {
struct UiSprite;
}

namespace Kestrow {

class CraftData;

// The pictures of item slots. A record's icon names an interface sprite, or a template whose
// model is drawn once into a sprite of that name (three-quarter view, transparent background).
// Without a renderer that can draw (headless) there is no picture: null.
class ItemIcons {
public:
    static const engine::UiSprite* Get(const CraftData* data);
    static const engine::UiSprite* Get(const std::string& icon);
    static constexpr int kSize = 96;  // pixels
};

}  // namespace Kestrow
