#pragma once

namespace engine {

// Joins the interface to the running game: pointer from the input layer, screen size and
// camera from the renderer, the draw list to the renderer, tweens after late update, and the
// console's `ui` and `click` ops. Call once at start-up, after the platform is up.
class UiHost {
public:
    static void Install();
};

}  // namespace engine
