/*
 * Brings the catalog into memory for a scene and makes the current instance reachable from
 * anywhere. Awake registers the instance, loads the registries, fills in the missing tuning and
 * asset records and finally runs the installed scene setup. That order lets the setup rely on Get,
 * on the registries and on both records.
 */
#include "kestrow/data/TheData.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"

#include "kestrow/data/AssetData.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/GameData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/LevelData.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/data/SpawnData.h"

namespace Kestrow {
namespace {
TheData* g_the_data = nullptr;
// A function-local static is built on first use, so the setup can be installed at any point of
// start-up.
std::function<void(TheData&)>& SceneSetup() {
    static std::function<void(TheData&)> fn;
    return fn;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(TheData);

TheData::~TheData() {
    // Clears the pointer only if it is still this instance; destroying an older one after a newer
    // one has awoken must not unregister the newer.
    if (g_the_data == this) g_the_data = nullptr;
}

void TheData::Awake() {
    g_the_data = this;
    LoadAll(load_folder);
    // Runs after LoadAll and only fills gaps, so records assigned beforehand are kept.
    if (!data) data = CatalogStore::GetGameData();
    if (!assets) assets = CatalogStore::GetAssetData();
    if (SceneSetup()) SceneSetup()(*this);
}

TheData* TheData::Get() {
    if (!g_the_data) g_the_data = engine::Object::FindObjectOfType<TheData>();
    return g_the_data;
}

void TheData::Reflect(engine::TypeBuilder& t) {
    t.Field("data", &TheData::data)
        .Field("assets", &TheData::assets)
        .Field("load_folder", &TheData::load_folder);
}

void TheData::LoadAll(const std::string& folder) {
    CraftData::Load(folder);
    ItemData::Load(folder);
    ConstructionData::Load(folder);
    PlantData::Load(folder);
    CharacterData::Load(folder);
    SpawnData::Load(folder);
    LevelData::Load(folder);
}

void TheData::SetSceneSetup(std::function<void(TheData&)> fn) { SceneSetup() = std::move(fn); }

}  // namespace Kestrow
