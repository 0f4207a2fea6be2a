#include "kestrow/game/AdShow.h"

namespace Kestrow {
namespace {
struct Sent {
    std::vector<std::string> placements;
    std::vector<std::string> panels;
};
Sent& S() {
    static Sent s;
    return s;
}
}  // namespace

void AdShow::AdInGame() { S().placements.push_back("108"); }
void AdShow::AdInGamePause() { S().placements.push_back("109"); }
void AdShow::ShowPanel(const std::string& name) { S().panels.push_back(name); }
const std::vector<std::string>& AdShow::SentPlacements() { return S().placements; }
const std::vector<std::string>& AdShow::OpenedPanels() { return S().panels; }

void AdShow::ClearSent() {
    S().placements.clear();
    S().panels.clear();
}

}  // namespace Kestrow
