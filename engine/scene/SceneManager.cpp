/*
 * Switches the game from one scene to another, by name or by index in a build list. SetRoot has to
 * run first, because a scene outside that list is refused. LoadScene only records a request in
 * static state shared by the methods; ProcessPendingLoad passes it to LoadSceneNow, which has
 * TemplateLoader build the new objects beside the old ones, then destroys the old and awakes the
 * new. An error before that swap leaves the current scene in place.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
struct SceneList {
    std::string root;
    std::vector<std::string> build;
    std::string active;
    std::string pending;
    bool loading = false;
};
SceneList& Scenes() {
    static SceneList s;
    return s;
}
}  // namespace

void SceneManager::SetRoot(const std::string& dir) {
    SceneList& s = Scenes();
    s.root = dir;
    s.build.clear();
    std::string err;
    auto text = files::ReadAll(dir + "/build.json", &err);
    if (!text) {
        Log::Warning("No scene build list: " + err);
        return;
    }
    try {
        auto j = ParseJson(*text);
        if (!j.contains("scenes") || !j["scenes"].is_array())
            throw std::runtime_error("expected {\"scenes\": [names]}");
        for (auto& n : j["scenes"]) {
            if (!n.is_string()) throw std::runtime_error("scene names must be strings");
            s.build.push_back(n.get<std::string>());
        }
    } catch (const std::exception& e) {
        Log::Error("scenes/build.json: " + std::string(e.what()));
        // The list is taken whole or not at all: ["a", 5] first stores "a", then throws on 5, and
        // "a" is dropped here.
        s.build.clear();
    }
}

const std::vector<std::string>& SceneManager::BuildList() { return Scenes().build; }

int SceneManager::IndexOf(const std::string& name) {
    auto& b = Scenes().build;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i] == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::CanLoad(const std::string& name) { return IndexOf(name) >= 0; }

// True means queued, not loaded. A second request before the end of the frame replaces the first.
bool SceneManager::LoadScene(const std::string& name) {
    if (!CanLoad(name)) return false;
    Scenes().pending = name;
    Scenes().loading = true;
    return true;
}

bool SceneManager::LoadScene(int index) {
    auto& b = Scenes().build;
    if (index < 0 || index >= static_cast<int>(b.size())) return false;
    return LoadScene(b[static_cast<size_t>(index)]);
}

bool SceneManager::LoadSceneAsync(const std::string& name) { return LoadScene(name); }
bool SceneManager::IsLoading() { return Scenes().loading; }
// Nothing is measured: 0.9 stands for a queued load, and 1 returns once the request was handled,
// even if it failed.
float SceneManager::LoadProgress() { return Scenes().loading ? 0.9f : 1.0f; }

const std::string& SceneManager::ActiveSceneName() { return Scenes().active; }
int SceneManager::ActiveSceneIndex() { return IndexOf(Scenes().active); }

bool SceneManager::LoadSceneNow(const std::string& name) {
    SceneList& s = Scenes();
    // The request is cleared before the work, so a failing scene is not retried every frame and a
    // handler of sceneLoaded can queue the next one.
    s.loading = false;
    s.pending.clear();
    std::string file = "scenes/" + name + ".json";
    std::string err;
    auto text = files::ReadAll(s.root + "/" + name + ".json", &err);
    if (!CanLoad(name) || !text) {
        Log::Error("Scene " + name + " cannot be loaded: " + (text ? "not in the build list" : err));
        return false;
    }
    Json j;
    try {
        j = ParseJson(*text);
    } catch (const std::exception& e) {
        Log::Error(file + ": not valid JSON: " + e.what());
        return false;
    }
    if (!j.is_object() || !j.contains("objects")) {
        Log::Error(file + ": expected {\"objects\": [...]}");
        return false;
    }
    // Build the new scene first, unawoken, so a broken file leaves the old scene running.
    LoadContext ctx;
    ctx.file = file;
    auto roots = TemplateLoader::BuildAll(j["objects"], ctx, false);
    if (!ctx.errors.empty()) {
        for (auto& e : ctx.errors) Log::Error(e);
        Log::Error("Scene " + name + " not loaded");
        return false;
    }
    beforeUnload(s.active);
    std::vector<Ref<Object>> keep;
    for (Object* r : roots) keep.emplace_back(r);
    // The new tree is still unawoken, so DestroyAll leaves it alone.
    World::DestroyAll(false);
    // Set before Awake, so code that runs there already sees the new scene's name.
    s.active = name;
    Time::MarkLevelLoaded();
    std::vector<Object*> alive;
    // A new root may be destroyed while the old scene is torn down; its Ref is then empty and it
    // is skipped.
    for (auto& r : keep)
        if (r) alive.push_back(r.get());
    TemplateLoader::Awake(alive);
    sceneLoaded(name);
    return true;
}

void SceneManager::ProcessPendingLoad() {
    SceneList& s = Scenes();
    if (s.pending.empty()) return;
    // A copy is needed: LoadSceneNow takes a reference and clears pending at once, which would
    // empty its own argument.
    std::string name = s.pending;
    LoadSceneNow(name);
}

void SceneManager::Reset() {
    SceneList& s = Scenes();
    s.active.clear();
    s.pending.clear();
    s.loading = false;
}

}  // namespace engine
