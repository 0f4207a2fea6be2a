// Writes a late-game save.
//   kestrow-lategame OUT [SCALE]
//     the stream figures' world: SCALE (default 1) multiplies every count of the full-size world
//     (100,000 drops, 2,000 constructions, 2,000 plants, 300 creatures and pets, 5,000 regrowth
//     records, 1,000 storage inventories); its ids are those of the benchmark's own catalog.
//   kestrow-lategame --island DATA_DIR [SCALE] [--dense]
//     a save the shipped game loads: DATA_DIR/player.kestrow, on the Island's own ground, with
//     33,333 dropped items, 666 constructions, 666 plants and 100 creatures there at SCALE 1
//     (--dense heaps the dropped items in one square by the camp).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/late/LateGame.h"
#include "bench/late/LateIsland.h"
#include "engine/core/Files.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/world/gen/IslandTerrain.h"

namespace {

bool ScaleOk(double scale) {
    if (scale > 0 && scale <= 100) return true;
    std::fprintf(stderr, "SCALE must be above 0 and at most 100\n");
    return false;
}

int WriteIsland(const std::string& dir, double scale, bool dense) {
    namespace fs = std::filesystem;
    std::string content = std::string(KESTROW_SOURCE_DIR) + "/content";
    fs::path scratch = fs::temp_directory_path() / ("kestrow_lategame_" + std::to_string(getpid()));
    fs::create_directories(scratch);
    engine::Settings::Open((scratch / "settings.json").string());
    engine::TemplateLibrary::SetRoot(content + "/templates");
    engine::SceneManager::SetRoot(content + "/scenes");
    Kestrow::GameSetup::Configure(content, scratch.string());
    Kestrow::TheData::LoadAll("");
    Kestrow::PlayerData::NewGame("ground");
    int rc = 1;
    if (engine::SceneManager::LoadSceneNow("Island")) {
        engine::World::RunFrame(1.0f / 60);
        if (const Kestrow::IslandTerrain* t = Kestrow::IslandTerrain::Main()) {
            Kestrow::late::IslandSize n = Kestrow::late::IslandSize{}.Scaled(scale);
            n.dense = dense;
            auto save = Kestrow::late::BuildIsland(n, [t](float x, float z) { return t->HeightAt(x, z); });
            engine::files::MakeDirs(dir);
            std::string error =
                engine::files::WriteAtomic(dir + "/player.kestrow", Kestrow::SaveFormat::Write(*save));
            if (error.empty())
                rc = 0;
            else
                std::fprintf(stderr, "%s\n", error.c_str());
        } else {
            std::fprintf(stderr, "kestrow-lategame: the Island has no terrain\n");
        }
    } else {
        std::fprintf(stderr, "kestrow-lategame: the Island did not load\n");
    }
    engine::World::DestroyAll(true);
    fs::remove_all(scratch);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--island") == 0) {
        double scale = 1.0;
        bool dense = false;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--dense") == 0)
                dense = true;
            else
                scale = std::atof(argv[i]);
        }
        if (!ScaleOk(scale)) return 2;
        return WriteIsland(argv[2], scale, dense);
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr,
                     "usage: kestrow-lategame OUT [SCALE]\n       kestrow-lategame --island DATA_DIR [SCALE] "
                     "[--dense]\n");
        return 2;
    }
    double scale = argc > 2 ? std::atof(argv[2]) : 1.0;
    if (!ScaleOk(scale)) return 2;
    Kestrow::late::Size n;
    for (int* c : {&n.drops, &n.constructions, &n.plants, &n.creatures, &n.regrowth, &n.storages})
        *c = static_cast<int>(*c * scale);
    std::string error =
        engine::files::WriteAtomic(argv[1], Kestrow::SaveFormat::Write(*Kestrow::late::Build(n)));
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
