#pragma once
// Small things far away: an item on the ground 30 m off is a few pixels, and a late-game camp
// holds tens of thousands of them. Below a size, a thing is drawn only while it is nearer than
// a distance that grows with its size, and casts a shadow only nearer still.
namespace engine::detail_cull {

constexpr float kSmallRadius = 1.0f;   // bounding radius in world units; larger things always draw
constexpr float kDrawRatio = 100.0f;   // drawn while distance < radius x this (0.3 m: 30 m)
constexpr float kShadowRatio = 50.0f;  // casts while distance < radius x this
constexpr float kAlwaysDraw = 20.0f;   // nearer than this everything draws
constexpr float kAlwaysShadow = 12.0f;

inline bool TooSmallToDraw(float radius, float distance) {
    return radius < kSmallRadius && distance > kAlwaysDraw && distance > radius * kDrawRatio;
}
inline bool TooSmallForShadow(float radius, float distance) {
    return radius < kSmallRadius && distance > kAlwaysShadow && distance > radius * kShadowRatio;
}

}  // namespace engine::detail_cull
