#include "kestrow/player/PlayerCharacterAttribute.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/AttributeData.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerCharacterData.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterAttribute);

void PlayerCharacterAttribute::Reflect(engine::TypeBuilder& t) {
    t.Field("attributes", &PlayerCharacterAttribute::attributes);
}

PlayerCharacter* PlayerCharacterAttribute::GetCharacter() const {
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}

void PlayerCharacterAttribute::Awake() { character_ = GetComponent<PlayerCharacter>(); }

void PlayerCharacterAttribute::Start() {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    if (!d) return;
    for (const AttributeData* a : attributes)
        if (a && !d->HasAttribute(a->type)) d->SetAttributeValue(a->type, a->start_value, a->max_value);
}

const AttributeData* PlayerCharacterAttribute::GetAttribute(AttributeType type) const {
    for (const AttributeData* a : attributes)
        if (a && a->type == type) return a;
    return nullptr;
}

float PlayerCharacterAttribute::GetAttributeValue(AttributeType type) const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    return d ? d->GetAttributeValue(type) : 0;
}

float PlayerCharacterAttribute::GetAttributeMax(AttributeType type) const {
    const AttributeData* a = GetAttribute(type);
    return a ? a->max_value : 100;
}

void PlayerCharacterAttribute::SetAttribute(AttributeType type, float value) {
    PlayerCharacter* c = GetCharacter();
    if (PlayerCharacterData* d = c ? c->Data() : nullptr; d && GetAttribute(type))
        d->SetAttributeValue(type, value, GetAttributeMax(type));
}

void PlayerCharacterAttribute::AddAttribute(AttributeType type, float value) {
    PlayerCharacter* c = GetCharacter();
    if (PlayerCharacterData* d = c ? c->Data() : nullptr; d && GetAttribute(type))
        d->AddAttributeValue(type, value, GetAttributeMax(type));
}

float PlayerCharacterAttribute::GetSpeedMult() const { return 1.0f; }

bool PlayerCharacterAttribute::IsDepletingHP() const {
    for (const AttributeData* a : attributes)
        if (a && a->deplete_hp_loss < 0 && GetAttributeValue(a->type) < 0.01f) return true;
    return false;
}

int PlayerCharacterAttribute::GetLevel(const std::string& id) const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    return d ? d->GetLevel(id) : 1;
}

int PlayerCharacterAttribute::GetXP(const std::string& id) const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    return d ? d->GetXP(id) : 0;
}

float PlayerCharacterAttribute::GetBonusEffectTotal(BonusType type) const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    return d ? d->GetTotalTimedBonus(type) : 0;
}

}  // namespace Kestrow
