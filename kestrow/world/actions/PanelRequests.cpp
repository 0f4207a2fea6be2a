/*
 * Keeps the latest read request and a count of craft refreshes, and passes both kinds of request
 * on through events. The static methods all work on one state shared by the whole program.
 */
#include "kestrow/world/actions/PanelRequests.h"

#include <optional>

#include "kestrow/ui/CraftSubPanel.h"

namespace Kestrow {
namespace {
struct PanelRequestsState {
    engine::Event<const PanelRequests::Read&> on_read;
    engine::Event<int> on_refresh_craft;
    std::optional<PanelRequests::Read> last_read;
    int craft_refreshes = 0;
};

// Built on the first call, so static initializers elsewhere can subscribe in any order.
PanelRequestsState& PanelRequestsS() {
    static PanelRequestsState s;
    return s;
}
}  // namespace

engine::Event<const PanelRequests::Read&>& PanelRequests::onRead() { return PanelRequestsS().on_read; }
engine::Event<int>& PanelRequests::onRefreshCraft() { return PanelRequestsS().on_refresh_craft; }

void PanelRequests::OpenRead(const Read& request) {
    // Stored before the event fires, so a handler that calls LastRead already gets this request.
    PanelRequestsS().last_read = request;
    PanelRequestsS().on_read(request);
}

void PanelRequests::RefreshCraftPanel(int player_id) {
    PanelRequestsS().craft_refreshes++;
    if (CraftSubPanel* panel = CraftSubPanel::Get(player_id)) panel->RefreshCraftPanel();
    PanelRequestsS().on_refresh_craft(player_id);
}

const PanelRequests::Read* PanelRequests::LastRead() {
    return PanelRequestsS().last_read ? &*PanelRequestsS().last_read : nullptr;
}
int PanelRequests::CraftRefreshCount() { return PanelRequestsS().craft_refreshes; }

// Subscriptions stay in place; a pointer got earlier from LastRead must not be used afterwards.
void PanelRequests::Clear() {
    PanelRequestsS().last_read.reset();
    PanelRequestsS().craft_refreshes = 0;
}

}  // namespace Kestrow
