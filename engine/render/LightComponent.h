#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

enum class LightType : int { Directional = 0, Point = 1, Spot = 2 };

template <>
struct EnumNames<LightType> {
    static constexpr std::pair<LightType, const char*> values[] = {
        {LightType::Directional, "Directional"}, {LightType::Point, "Point"}, {LightType::Spot, "Spot"}};
};

// A light (registered as "Light"). The first enabled directional light is the sun: it
// shines along its object's forward and casts the shadows. Point and spot lights are kept
// for content but not drawn.
class LightComponent : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    float shadow_strength = 1;
    bool shadows = true;

    static void Reflect(TypeBuilder& t);
    // The sun, or null.
    static LightComponent* Sun();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
