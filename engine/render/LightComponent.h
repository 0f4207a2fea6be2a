#pragma once
#include <vector>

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
// shines along its object's forward and casts the shadows. Point lights (fires, torches) light
// what stands within their range, fading to nothing at its edge; flicker 0..1 is how much
// their brightness dances. Spot lights are kept for content but not drawn.
class LightComponent : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    float shadow_strength = 1;
    bool shadows = true;
    float range = 8;
    float flicker = 0;

    static void Reflect(TypeBuilder& t);
    // The sun, or null.
    static LightComponent* Sun();
    template <class F>
    static void ForEachPoint(F&& f) {
        for (const LightComponent* l : PointLights()) f(*l);
    }
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<const LightComponent*> PointLights();
};

}  // namespace engine
