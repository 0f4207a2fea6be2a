#include "kestrow/world/Character.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {
namespace {
engine::Registry<Character>& List() {
    static engine::Registry<Character> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Character);
KESTROW_REGISTER_SAVED_KIND(SavedKinds::Of("trained_characters", SavedOrder::kTrainedCharacters,
                                           &PlayerData::trained_characters, &Character::Spawn));

void Character::Reflect(engine::TypeBuilder& t) { t.Field("data", &Character::data); }
const CraftData* Character::GetCraftData() const { return data; }
std::string Character::GetUID() const { return UniqueID::IdOf(GetObject()); }

void Character::Awake() {
    Craftable::Awake();
    registered_.Join(List(), this);
}

void Character::OnDestroy() {
    registered_.Leave();
    Craftable::OnDestroy();
}

Character* Character::Create(const CharacterData* data, engine::Vec3 pos, engine::Quat rot) {
    PlayerData* pdata = PlayerData::Get();
    if (!data || !pdata || !data->character_template.IsSet()) return nullptr;
    TrainedCharacterData* rec = pdata->AddCharacter(data->id, WorldSpawn::ActiveScene(), pos, rot);
    std::string uid = rec->uid;
    Character* c =
        WorldSpawn::InstantiateAs<Character>(data->character_template.name, pos, rot, nullptr, uid);
    if (!c) {
        pdata->RemoveCharacter(uid);
        return nullptr;
    }
    c->data = data;
    c->was_spawned = true;
    return c;
}

Character* Character::Spawn(const std::string& uid, engine::Transform* parent) {
    PlayerData* pdata = PlayerData::Get();
    TrainedCharacterData* rec = pdata ? pdata->GetCharacter(uid) : nullptr;
    if (!rec || rec->scene != WorldSpawn::ActiveScene()) return nullptr;
    const CharacterData* data = CharacterData::Get(rec->character_id);
    if (!data || !data->character_template.IsSet()) return nullptr;
    Character* c = WorldSpawn::InstantiateAs<Character>(data->character_template.name, rec->pos, rec->rot,
                                                        parent, rec->uid);
    if (!c) {
        return nullptr;
    }
    c->data = data;
    c->was_spawned = true;
    return c;
}

Character* Character::GetByUID(const std::string& uid) {
    if (uid.empty()) return nullptr;
    return List().Find([&](const Character* c) { return c->GetUID() == uid; });
}

engine::Registry<Character>::Walk Character::GetAll() { return List().All(); }

}  // namespace Kestrow
