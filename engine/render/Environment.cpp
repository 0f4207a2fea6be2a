/*
 * Blends sky and horizon colours between fixed hours of the day, wrapping past midnight, and gives
 * the fog the horizon's colour.
 */
#include "engine/render/Environment.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

struct EnvironmentKey {
    float hour;
    Color top, horizon;
};

// Must stay sorted by hour, because SetTimeOfDay searches neighbouring pairs.
const std::array<EnvironmentKey, 7> kKeys = {{
    {0.0f, {0.03f, 0.05f, 0.14f, 1}, {0.08f, 0.11f, 0.22f, 1}},
    {5.0f, {0.07f, 0.10f, 0.25f, 1}, {0.25f, 0.22f, 0.35f, 1}},
    {6.5f, {0.30f, 0.42f, 0.70f, 1}, {0.98f, 0.66f, 0.45f, 1}},
    {9.0f, {0.33f, 0.58f, 0.90f, 1}, {0.72f, 0.85f, 0.96f, 1}},
    {16.5f, {0.33f, 0.56f, 0.88f, 1}, {0.74f, 0.84f, 0.94f, 1}},
    {18.5f, {0.28f, 0.30f, 0.58f, 1}, {0.98f, 0.55f, 0.35f, 1}},
    {20.5f, {0.05f, 0.07f, 0.18f, 1}, {0.12f, 0.13f, 0.26f, 1}},
}};

}  // namespace

void Environment::SetTimeOfDay(float hour) {
    hour = math::Repeat(hour, 24);
    const EnvironmentKey* a = &kKeys.back();
    const EnvironmentKey* b = &kKeys.front();
    // Starts with the pair that spans midnight, which the loop cannot find. At 22 the span is 24 -
    // 20.5 + 0 = 3.5 and t is 1.5, so f is about 0.43 of the way to the midnight key.
    float span = 24 - a->hour + b->hour, t = hour >= a->hour ? hour - a->hour : hour + 24 - a->hour;
    for (size_t i = 0; i + 1 < kKeys.size(); ++i) {
        if (hour >= kKeys[i].hour && hour < kKeys[i + 1].hour) {
            a = &kKeys[i];
            b = &kKeys[i + 1];
            span = b->hour - a->hour;
            t = hour - a->hour;
            break;
        }
    }
    float f = span > 0 ? t / span : 0;
    sky_top = Color::Lerp(a->top, b->top, f);
    sky_horizon = Color::Lerp(a->horizon, b->horizon, f);
    fog_color = sky_horizon;
}

}  // namespace engine
