#include "kestrow/world/actions/PanelRequests.h"

#include <optional>

#include "kestrow/ui/CraftSubPanel.h"

namespace Kestrow {
namespace {
struct State {
    engine::Event<const PanelRequests::Read&> on_read;
    engine::Event<int> on_refresh_craft;
    std::optional<PanelRequests::Read> last_read;
    int craft_refreshes = 0;
};

State& S() {
    static State s;
    return s;
}
}  // namespace

engine::Event<const PanelRequests::Read&>& PanelRequests::onRead() { return S().on_read; }
engine::Event<int>& PanelRequests::onRefreshCraft() { return S().on_refresh_craft; }

void PanelRequests::OpenRead(const Read& request) {
    S().last_read = request;
    S().on_read(request);
}

void PanelRequests::RefreshCraftPanel(int player_id) {
    S().craft_refreshes++;
    if (CraftSubPanel* panel = CraftSubPanel::Get(player_id)) panel->RefreshCraftPanel();
    S().on_refresh_craft(player_id);
}

const PanelRequests::Read* PanelRequests::LastRead() { return S().last_read ? &*S().last_read : nullptr; }
int PanelRequests::CraftRefreshCount() { return S().craft_refreshes; }

void PanelRequests::Clear() {
    S().last_read.reset();
    S().craft_refreshes = 0;
}

}  // namespace Kestrow
