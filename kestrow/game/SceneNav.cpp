/*
 * Loads scenes by name through the engine's SceneManager; an empty name loads nothing and counts
 * as not existing, so callers need no test of their own.
 */
#include "kestrow/game/SceneNav.h"

#include "engine/scene/SceneManager.h"

namespace Kestrow {

void SceneNav::GoTo(const std::string& scene) {
    if (!scene.empty()) engine::SceneManager::LoadScene(scene);
}

std::string SceneNav::GetCurrentScene() { return engine::SceneManager::ActiveSceneName(); }

void SceneNav::RestartLevel() {
    const std::string& scene = engine::SceneManager::ActiveSceneName();
    if (!scene.empty()) engine::SceneManager::LoadScene(scene);
}

bool SceneNav::DoSceneExist(const std::string& scene) {
    return !scene.empty() && engine::SceneManager::CanLoad(scene);
}

}  // namespace Kestrow
