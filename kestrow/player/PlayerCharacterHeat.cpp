#include "kestrow/player/PlayerCharacterHeat.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"

namespace Kestrow {
namespace {
engine::Registry<PlayerCharacterHeat>& List() {
    static engine::Registry<PlayerCharacterHeat> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(PlayerCharacterHeat);

void PlayerCharacterHeat::Reflect(engine::TypeBuilder& t) {
    t.Field("cold_threshold", &PlayerCharacterHeat::cold_threshold)
        .Field("damage_threshold", &PlayerCharacterHeat::damage_threshold);
}

void PlayerCharacterHeat::Awake() { registered_.Join(List(), this); }
void PlayerCharacterHeat::OnDestroy() { registered_.Leave(); }

PlayerCharacter* PlayerCharacterHeat::GetCharacter() const { return GetComponent<PlayerCharacter>(); }

float PlayerCharacterHeat::Heat() const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterAttribute* a = c ? c->Attributes() : nullptr;
    return a ? a->GetAttributeValue(AttributeType::Heat) : 0;
}

bool PlayerCharacterHeat::IsCold() const { return Heat() < cold_threshold + 0.01f; }
bool PlayerCharacterHeat::IsColdDamage() const { return Heat() < damage_threshold + 0.01f; }

PlayerCharacterHeat* PlayerCharacterHeat::Get(int player_id) {
    return List().Find([&](PlayerCharacterHeat* h) {
        PlayerCharacter* c = h->GetCharacter();
        return c && c->player_id == player_id;
    });
}

engine::Registry<PlayerCharacterHeat>::Walk PlayerCharacterHeat::GetAll() { return List().All(); }

}  // namespace Kestrow
