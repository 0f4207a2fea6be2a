#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Kestrow {

// The one way to ask the native host for an advertisement. Until the host bridge exists the
// requests are only kept, in order, so tests and the console can see what would have gone out.
class AdShow {
public:
    static void AdInGame();       // native placement 108
    static void AdInGamePause();  // native placement 109
    // Asks the meta interface to open a panel by name (the reward panel after a video button).
    static void ShowPanel(const std::string& name);

    // A rewarded video ("buy", ...); done runs with the host's answer. Until the host bridge
    // exists the request waits for AnswerVideo.
    static void RequestVideo(const std::string& reward, std::function<void(bool success)> done);
    // The host's answer to the oldest waiting video request; false when none waits.
    static bool AnswerVideo(bool success);
    static const std::vector<std::string>& RequestedVideos();
    // A short message box of the host.
    static void AdAlert(const std::string& text);
    static const std::vector<std::string>& Alerts();

    static const std::vector<std::string>& SentPlacements();
    static const std::vector<std::string>& OpenedPanels();
    static void ClearSent();
};

}  // namespace Kestrow
