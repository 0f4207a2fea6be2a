#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// What a tooltip over an interface element would show after a short hover. In mobile mode
// its per-frame step ends at once.
class TooltipTargetUI : public engine::Component {
public:
    int type = 0;
    std::string title;
    std::string desc;
    std::string icon;
    float delay = 0.5f;
    float text_size = 22;
    float width = 400;
    float height = 200;
    bool hover = false;
    float hover_timer = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    // The hover step for a frame time, outside mobile mode (what Update runs).
    void Step(float dt);
};

}  // namespace Kestrow
