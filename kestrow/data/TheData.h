#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class AssetData;
class GameData;

// Scene component that loads the catalog when the scene's objects are created, and holds the
// tuning and asset records. Every scene with gameplay has one.
class TheData : public engine::Component {
public:
    const GameData* data = nullptr;     // the first tuning record of the catalog unless set
    const AssetData* assets = nullptr;  // the first asset record of the catalog unless set
    std::string load_folder;            // "" = every folder

    TheData() = default;
    ~TheData() override;

    static void Reflect(engine::TypeBuilder& t);

    // Registers this instance, loads every registry from load_folder, then lets the scene
    // layer add what the scene lacks (see SetSceneSetup).
    void Awake() override;
    // The registered instance; else the scene's first TheData, which is then registered.
    static TheData* Get();

    // Loads every registry, in the order the game relies on.
    static void LoadAll(const std::string& folder);

    // Run at the end of Awake: adds the interface root, audio manager and action selector
    // from `assets` when the scene has none. Set once at start-up, in GameSetup::Install.
    static void SetSceneSetup(std::function<void(TheData&)> fn);
};

}  // namespace Kestrow
