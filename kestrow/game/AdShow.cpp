/*
 * Records advertisement requests in process-wide lists instead of sending them. The lists only
 * grow until ClearSent, whereas waiting callbacks form a queue that AnswerVideo empties from the
 * front.
 */
#include "kestrow/game/AdShow.h"

#include <deque>
#include <utility>

namespace Kestrow {
namespace {
struct Sent {
    std::vector<std::string> placements;
    std::vector<std::string> panels;
    std::vector<std::string> videos;
    std::vector<std::string> alerts;
    std::deque<std::function<void(bool)>> waiting;
};
Sent& S() {
    static Sent s;
    return s;
}
}  // namespace

void AdShow::AdInGame() { S().placements.push_back("108"); }
void AdShow::AdInGamePause() { S().placements.push_back("109"); }
void AdShow::ShowPanel(const std::string& name) { S().panels.push_back(name); }
// Adds to both the history and the queue; answering later shortens only the queue, so
// RequestedVideos still shows the request.
void AdShow::RequestVideo(const std::string& reward, std::function<void(bool)> done) {
    S().videos.push_back(reward);
    S().waiting.push_back(std::move(done));
}

bool AdShow::AnswerVideo(bool success) {
    if (S().waiting.empty()) return false;
    // The callback leaves the queue before it runs, so it may itself request another video or call
    // ClearSent without disturbing this answer.
    std::function<void(bool)> done = std::move(S().waiting.front());
    S().waiting.pop_front();
    // A request made without a callback still uses up one answer and returns true.
    if (done) done(success);
    return true;
}

const std::vector<std::string>& AdShow::RequestedVideos() { return S().videos; }
void AdShow::AdAlert(const std::string& text) { S().alerts.push_back(text); }
const std::vector<std::string>& AdShow::Alerts() { return S().alerts; }

const std::vector<std::string>& AdShow::SentPlacements() { return S().placements; }
const std::vector<std::string>& AdShow::OpenedPanels() { return S().panels; }

void AdShow::ClearSent() {
    S().placements.clear();
    S().panels.clear();
    S().videos.clear();
    S().alerts.clear();
    // Waiting callbacks are dropped without being called.
    S().waiting.clear();
}

}  // namespace Kestrow
