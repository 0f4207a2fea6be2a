#pragma once
#include <functional>
#include <string>

namespace Kestrow {

class AssetData;
class GameData;

// Loader of the catalog at scene start and holder of the tuning and asset records.
// Until the scene layer gives it a component body, a scene creates one and calls Awake.
class TheData {
public:
    const GameData* data = nullptr;    // the first tuning record of the catalog unless set
    const AssetData* assets = nullptr;  // the first asset record of the catalog unless set
    std::string load_folder;            // "" = every folder

    TheData();
    ~TheData();
    TheData(const TheData&) = delete;
    TheData& operator=(const TheData&) = delete;

    // Registers this instance and loads every registry from load_folder, in the fixed order.
    void Awake();
    // The registered instance, or null.
    static TheData* Get();

    // Loads every registry, in the order the game relies on.
    static void LoadAll(const std::string& folder);

    // Called at the end of Awake so the scene layer can add the interface root, audio manager
    // and action selector that the scene lacks.
    static void SetSceneSetup(std::function<void(TheData&)> fn);
};

}  // namespace Kestrow
