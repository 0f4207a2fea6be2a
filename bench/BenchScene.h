#pragma once
// Starts the shipped game in this process on one scene of the source tree's content, with a
// data folder of the benchmark's own (emptied first), as the game's start-up does.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/save/PlayerData.h"

// False, with a line on stderr, when the scene does not load. data (when given) names the folder.
inline bool BenchStartScene(const std::string& bench, const std::string& scene, unsigned seed,
                            std::filesystem::path* data_dir = nullptr) {
    namespace fs = std::filesystem;
    const std::string content = std::string(KESTROW_SOURCE_DIR) + "/content";
    const fs::path data = fs::temp_directory_path() / ("kestrow_" + bench);
    fs::remove_all(data);
    fs::create_directories(data);
    if (data_dir) *data_dir = data;
    engine::Random::InitState(seed);
    engine::Settings::Open((data / "settings.json").string());
    engine::TemplateLibrary::SetRoot(content + "/templates");
    engine::SceneManager::SetRoot(content + "/scenes");
    Kestrow::GameSetup::Configure(content, data.string());
    Kestrow::TheData::LoadAll("");
    Kestrow::PlayerData::NewGame("bench");
    if (engine::SceneManager::LoadSceneNow(scene)) return true;
    std::fprintf(stderr, "%s: %s did not load\n", bench.c_str(), scene.c_str());
    return false;
}
