// Where the key focus is, in `state`: a bot steering by keys reads it back after each press.
#include "engine/console/Console.h"
#include "engine/scene/Object.h"
#include "kestrow/ui/InventoryPanel.h"
#include "kestrow/ui/ReadPanel.h"
#include "kestrow/ui/UISlot.h"
#include "kestrow/ui/UISlotPanel.h"

namespace Kestrow {
namespace {
using Json = engine::Console::Json;

const bool kKeyNavConsoleRegistered = [] {
    engine::Console::AddStateProvider("key_focus", [](Json& s) {
        if (UISlotPanel* p = UISlotPanel::GetFocusedPanel()) {
            Json focus{{"panel", p->GetObject()->name}, {"index", p->selection_index}};
            if (UISlot* slot = p->GetSelectSlot()) focus["slot"] = slot->GetObject()->name;
            s["key_focus"] = focus;
        }
        s["reading"] = ReadPanel::IsAnyVisible();
        // The stack of the bag row picked by a tap, a click or a quick slot key (-1 for none).
        if (InventoryPanel* bag = InventoryPanel::Get(0)) s["picked_slot"] = bag->GetSelectedSlotIndex();
    });
    return true;
}();
}  // namespace

}  // namespace Kestrow
