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

class ConstructionData;

// Stand-in for a built construction until building lands: saved as a BuiltConstructionData,
// re-created from it, killed. No placement mode.
class Construction : public Craftable {
public:
    const ConstructionData* data = nullptr;
    bool was_spawned = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    const CraftData* GetCraftData() const override;

    static Construction* Create(const ConstructionData* data, engine::Vec3 pos, engine::Quat rot);
    static Construction* Spawn(const std::string& uid, engine::Transform* parent);
    static Construction* GetByUID(const std::string& uid);
    static engine::Registry<Construction>::Walk GetAll();
    std::string GetUID() const;
    // Removes the construction and its saved record (or marks an authored one removed).
    void Kill();

private:
    engine::Registry<Construction>::Membership registered_;
};

}  // namespace Kestrow
