#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// What a tooltip over a world object would show. In mobile mode its per-frame step ends at
// once, so it never opens the tooltip.
class TooltipTarget : public engine::Component {
public:
    int type = 0;
    std::string title;
    std::string icon;
    std::string text;
    float text_size = 22;
    float width = 400;
    float height = 200;

    static void Reflect(engine::TypeBuilder& t);
    void Update() override;
};

}  // namespace Kestrow
