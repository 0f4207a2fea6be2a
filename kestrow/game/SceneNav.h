#pragma once
#include <string>

namespace Kestrow {

// Scene loading by name, over the engine's scene manager. Loads happen at the end of the frame.
class SceneNav {
public:
    static void GoTo(const std::string& scene);
    static std::string GetCurrentScene();
    static void RestartLevel();
    static bool DoSceneExist(const std::string& scene);
};

}  // namespace Kestrow
