/*
 * Asks the text panel to show the title and description of the item in the slot; with no item
 * nothing opens.
 */
#include "kestrow/world/actions/ActionRead.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/ActionFields.h"
#include "kestrow/world/actions/PanelRequests.h"

namespace Kestrow {

using namespace ActionContext;

void ActionRead::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    const ItemData* item = ItemOf(slot);
    if (!item) return;
    // Without a character the request carries player id 0.
    PanelRequests::OpenRead({0, character ? character->player_id : 0, item->GetTitle(), item->GetDesc(), {}});
}

namespace {
// Initialising this constant registers the action, which has no fields to read.
const bool kActionReadRegistered = [] {
    RegisterAction<ActionRead>("ActionRead", {});
    return true;
}();
}  // namespace

}  // namespace Kestrow
