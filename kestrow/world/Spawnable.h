#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "kestrow/world/SObject.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class SpawnData;

// A free object made from a spawn record and saved as a SpawnedData.
class Spawnable : public SObject {
public:
    const SpawnData* data = nullptr;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;
    const SData* GetData() const override;

    // Turned 180 degrees about the vertical, scale 1.
    static Spawnable* Create(const SpawnData* data, engine::Vec3 pos);
    static Spawnable* Create(const SpawnData* data, engine::Vec3 pos, engine::Quat rot, float scale);
    // Re-creates the object of a saved record in this scene; null when the record is missing,
    // belongs to another scene or names no spawn record.
    static Spawnable* Spawn(const std::string& uid, engine::Transform* parent);

    static int CountInRange(const SpawnData* data, engine::Vec3 pos, float range);
    static std::vector<Spawnable*> GetAllOf(const SpawnData* data);
    static Spawnable* GetByUID(const std::string& uid);
    static engine::Registry<Spawnable>::Walk GetAll();
    std::string GetUID() const;

private:
    engine::Registry<Spawnable>::Membership registered_;
};

}  // namespace Kestrow
