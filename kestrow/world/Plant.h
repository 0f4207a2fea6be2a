#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "kestrow/world/Craftable.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class PlantData;

// Stand-in for a sowed plant until plants land: saved as a SowedPlantData and re-created from
// it at its growth stage. No growing.
class Plant : public Craftable {
public:
    const PlantData* data = nullptr;
    int growth_stage = 0;
    bool was_spawned = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;
    const CraftData* GetCraftData() const override;

    static Plant* Create(const PlantData* data, engine::Vec3 pos, engine::Quat rot, int stage);
    static Plant* Spawn(const std::string& uid, engine::Transform* parent);
    static Plant* GetByUID(const std::string& uid);
    static engine::Registry<Plant>::Walk GetAll();
    std::string GetUID() const;

private:
    engine::Registry<Plant>::Membership registered_;
};

}  // namespace Kestrow
