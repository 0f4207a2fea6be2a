#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The one facade every panel asks the native host through.
class AdShow {
public:
    // Native advertisement placements.
    static void AdCom();          // 101: a panel opens
    static void AdLoad();         // 102: loading starts
    static void AdWin();          // 103 (test form)
    static void AdLost();         // 104 (test form)
    static void AdLevelChoose();  // 105
    static void AdHome();         // 106: back home, a panel closes
    static void AdOther();        // 107: other main-menu buttons
    static void AdInGame();       // 108: in-game interaction
    static void AdInGamePause();  // 109: attribute video button
    static void AdStartToGame();  // 110: entering the world
    static void AdLoadEnd();      // 144: loading finished
    static void AdPause();

    static void AdQuit();
    static void AdLogout();
    static void AdYscl();
    static void AdMore();
    static void AdSideBar();
    static void AdvibShort();
    // Shows a host alert in the current language.
    static void AdAlert(const std::string& ch, const std::string& en);
    static const std::string& AdFanYi(const std::string& ch, const std::string& en);
    // Asks for the channel settings; quits at once unless the channel shows its own exit dialog.
    static void AdQuitFrom(std::function<void()> action);
    // Whole calendar days from the date of `start` to the date of `end` (local time, seconds
    // since the epoch); negative when `end` is earlier.
    static int AdDayDiff(int64_t start, int64_t end);

    // An alert whose text is already in the current language.
    static void AdAlert(const std::string& text);
    // A rewarded video in its test form ("TestADShowVideo" with the reward's name); done runs
    // once with the host's answer, only if this is still the request the host answers.
    static void RequestVideo(const std::string& reward, std::function<void(bool success)> done);
    // Answers the waiting video as the host would, at once (tests); false when none waits.
    static bool AnswerVideo(bool success);

    // Opens a meta-game panel by class name (what the HUD's video buttons do).
    static void ShowPanel(const std::string& name);

    // Placements and panels asked for since the last ClearSent, for tests.
    static const std::vector<std::string>& SentPlacements();
    static const std::vector<std::string>& OpenedPanels();
    static const std::vector<std::string>& RequestedVideos();
    static const std::vector<std::string>& Alerts();
    static void ClearSent();
};
