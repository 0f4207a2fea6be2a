#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// Scenes: a build list (index -> name) in content/scenes/build.json and one file per scene,
// content/scenes/<name>.json = {"objects": [template nodes]}. Loads happen at the end of the
// frame; a scene that fails to build is not loaded and the current one stays.
class SceneManager {
public:
    static void SetRoot(const std::string& scenes_dir);
    static const std::vector<std::string>& BuildList();
    static bool CanLoad(const std::string& name);
    static int IndexOf(const std::string& name);

    // Queue a load for the end of this frame.
    static bool LoadScene(const std::string& name);
    static bool LoadScene(int build_index);
    // Same, reporting progress; the game polls `LoadProgress()` and `IsLoading()`.
    static bool LoadSceneAsync(const std::string& name);
    static bool IsLoading();
    static float LoadProgress();

    // Loads now (tests, start-up). Returns false and logs when the scene does not build.
    static bool LoadSceneNow(const std::string& name);

    static const std::string& ActiveSceneName();
    static int ActiveSceneIndex();

    // Raised after each load: the scene's objects exist and have awoken, none has started.
    static inline Event<const std::string&> sceneLoaded;
    static inline Event<const std::string&> beforeUnload;

    // Called by the engine at the end of the frame.
    static void ProcessPendingLoad();
    static void Reset();
};

}  // namespace engine
