/*
 * Plays the take animation towards the pond and locks the player, then applies the configured
 * attribute changes in the callback passed to TriggerBusy. The change is thus tied to the lock and
 * not to the moment of the click.
 */
#include "kestrow/world/actions/ActionDrinkPond.h"

#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

using namespace ActionContext;

namespace {
constexpr float kDrinkLock = 0.5f;
}  // namespace

void ActionDrinkPond::DoAction(PlayerCharacter* character, Selectable* select) const {
    if (!character || !select) return;
    PlayAnim(character, "take", select->GetPosition());
    // The callback may run after the character is gone, so it holds a Ref and checks it again
    // instead of keeping the raw pointer.
    engine::Ref<PlayerCharacter> who = character;
    // Copied to locals so that the lambda captures plain values and does not depend on this action
    // object when it runs.
    float hp = drink_hp, hunger = drink_hunger, thirst = drink_thirst, happiness = drink_happiness;
    character->TriggerBusy(kDrinkLock, [who, hp, hunger, thirst, happiness] {
        PlayerCharacter* c = who.get();
        PlayerCharacterAttribute* attr = c ? c->Attributes() : nullptr;
        if (!attr) return;
        // A 0 leaves alone an attribute this body does not have.
        const std::pair<AttributeType, float> values[] = {{AttributeType::Health, hp},
                                                          {AttributeType::Hunger, hunger},
                                                          {AttributeType::Thirst, thirst},
                                                          {AttributeType::Happiness, happiness}};
        // With drink_thirst 20 and the rest 0, only Thirst is touched. Negative values are applied
        // too, so bad water can cost health.
        for (const auto& [type, value] : values)
            if (value != 0) attr->AddAttribute(type, value);
    });
}

namespace {
const bool kActionDrinkPondRegistered = [] {
    RegisterAction<ActionDrinkPond>("ActionDrinkPond",
                                    ActionFields<ActionDrinkPond>()
                                        .Float("drink_hp", &ActionDrinkPond::drink_hp)
                                        .Float("drink_hunger", &ActionDrinkPond::drink_hunger)
                                        .Float("drink_thirst", &ActionDrinkPond::drink_thirst)
                                        .Float("drink_happiness", &ActionDrinkPond::drink_happiness));
    return true;
}();
}  // namespace

}  // namespace Kestrow
