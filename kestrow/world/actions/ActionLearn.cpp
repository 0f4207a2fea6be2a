/*
 * Teaches a character the recipes in learn_list when the item in a slot is used. CanDoAction
 * permits it only while something in the list is still unlearnt; DoAction then learns the list,
 * plays the sound, uses up the item if asked to and refreshes the craft panel.
 */
#include "kestrow/world/actions/ActionLearn.h"

#include "kestrow/game/TheAudio.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/PanelRequests.h"

namespace Kestrow {

using namespace ActionContext;

// With recipes A and B listed and only A learnt, B makes this true. Once both are learnt, or when
// the list is empty, it is false.
bool ActionLearn::CanDoAction(PlayerCharacter* character, ItemSlot*) const {
    PlayerCharacterCraft* craft = character ? character->Crafting() : nullptr;
    if (!craft) return false;
    for (const CatalogId<CraftData>& entry : learn_list)
        if (entry.IsSet() && !craft->HasLearnt(entry.id)) return true;
    return false;
}

void ActionLearn::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    PlayerCharacterCraft* craft = character ? character->Crafting() : nullptr;
    if (!craft) return;
    for (const CatalogId<CraftData>& entry : learn_list)
        if (entry.IsSet()) craft->LearnCraft(entry.id);
    if (TheAudio* audio = TheAudio::Get(); audio && !learn_audio.empty())
        audio->PlaySFX("learn", learn_audio, 0.8f);
    if (destroy_on_learn) RemoveAtSlot(slot, 1);
    // The character cannot be null here, since craft could only come from one. The refresh comes
    // last so that it follows the learning.
    PanelRequests::RefreshCraftPanel(character->player_id);
}

namespace {
const bool kActionLearnRegistered = [] {
    RegisterAction<ActionLearn>("ActionLearn", ActionFields<ActionLearn>()
                                                   .String("learn_audio", &ActionLearn::learn_audio)
                                                   .Bool("destroy_on_learn", &ActionLearn::destroy_on_learn)
                                                   .Ids("learn_list", &ActionLearn::learn_list));
    return true;
}();
}  // namespace

}  // namespace Kestrow
