/*
 * Asks the picture panel to show the image named by the action under the title of the item in the
 * slot.
 */
#include "kestrow/world/actions/ActionReadImage.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/ActionFields.h"
#include "kestrow/world/actions/PanelRequests.h"

namespace Kestrow {

using namespace ActionContext;

// Unlike ActionRead, this opens the panel even without an item, with an empty title, because the
// picture belongs to the action.
void ActionReadImage::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    const ItemData* item = ItemOf(slot);
    PanelRequests::OpenRead(
        {1, character ? character->player_id : 0, item ? item->GetTitle() : std::string(), {}, image});
}

namespace {
const bool kActionReadImageRegistered = [] {
    RegisterAction<ActionReadImage>("ActionReadImage",
                                    ActionFields<ActionReadImage>().String("image", &ActionReadImage::image));
    return true;
}();
}  // namespace

}  // namespace Kestrow
