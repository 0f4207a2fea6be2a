#include "kestrow/world/Regrowth.h"

#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/SpawnData.h"
#include "kestrow/save/RegrowthData.h"
#include "kestrow/world/Craftable.h"
#include "kestrow/world/Spawnable.h"

namespace Kestrow {

void Regrowth::SpawnRegrowth(const RegrowthData& data) {
    if (engine::Random::Value() > data.probability) return;
    if (const SpawnData* spawn = SpawnData::Get(data.data_id)) {
        Spawnable::Create(spawn, data.pos, data.rot, data.scale);
        return;
    }
    if (const CraftData* craft = CraftData::Get(data.data_id)) {
        if (Craftable* c = Craftable::Create(craft, data.pos)) c->GetTransform().SetRotation(data.rot);
    }
}

}  // namespace Kestrow
