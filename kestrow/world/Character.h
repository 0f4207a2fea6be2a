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

class CharacterData;

// Stand-in for a creature body until creatures land: saved as a TrainedCharacterData and
// re-created from it. No movement, no behaviour.
class Character : public Craftable {
public:
    const CharacterData* data = nullptr;
    bool was_spawned = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;
    const CraftData* GetCraftData() const override;

    static Character* Create(const CharacterData* data, engine::Vec3 pos, engine::Quat rot);
    static Character* Spawn(const std::string& uid, engine::Transform* parent);
    static Character* GetByUID(const std::string& uid);
    static engine::Registry<Character>::Walk GetAll();
    std::string GetUID() const;

private:
    engine::Registry<Character>::Membership registered_;
};

}  // namespace Kestrow
