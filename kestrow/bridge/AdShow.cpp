/*
 * Turns the game's requests for ads, alerts, videos and panels into commands for the host or calls
 * to other managers. Placements, panels, videos and alerts are also noted in one shared record
 * before they are sent on, which tests read through the accessors and empty with ClearSent. Other
 * commands, such as quitting or logging out, go out unrecorded. Answers arrive through callbacks
 * handed to ClientIdeSystem.
 */
#include "kestrow/bridge/AdShow.h"

#include <ctime>

#include "engine/core/Log.h"
#include "kestrow/bridge/ClientIdeMessage.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/lang/LanguageManager.h"
#include "kestrow/meta/UIManager.h"

namespace {
// These lists grow with each request until ClearSent empties them.
struct Sent {
    std::vector<std::string> placements;
    std::vector<std::string> panels;
    std::vector<std::string> videos;
    std::vector<std::string> alerts;
};
// The record is created on first use and shared by AdShow's static methods.
Sent& AdShowS() {
    static Sent s;
    return s;
}

void Native(const char* command, const char* placement) {
    AdShowS().placements.push_back(placement);
    ClientIdeSystem::Control(command, placement);
}

// Days since the epoch of the local calendar date of t.
int64_t LocalDay(int64_t t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    // If the local date can't be worked out, the day is counted in UTC instead.
    if (!localtime_r(&tt, &tm)) return t / 86400;
    // Days from the civil date, so daylight-saving hours never shift a day.
    int64_t y = tm.tm_year + 1900, m = tm.tm_mon + 1, d = tm.tm_mday;
    // Years are counted from March, so a leap day comes last in its year; January and February
    // belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The adjustment for negative years makes the division
    // round down instead of towards zero.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // Day of the March-based year: 1 March gives 0 and 1 April gives (153 + 2) / 5 = 31.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant moves day 0 to 1 January 1970: that date has era 4 and doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}
}  // namespace

void AdShow::AdCom() { Native(ClientIde::Native, "101"); }
void AdShow::AdLoad() { Native(ClientIde::Native, "102"); }
void AdShow::AdWin() { Native(ClientIde::TestNative, "103"); }
void AdShow::AdLost() { Native(ClientIde::TestNative, "104"); }
void AdShow::AdLevelChoose() { Native(ClientIde::Native, "105"); }
void AdShow::AdHome() { Native(ClientIde::Native, "106"); }
void AdShow::AdOther() { Native(ClientIde::Native, "107"); }
void AdShow::AdInGame() { Native(ClientIde::Native, "108"); }
void AdShow::AdInGamePause() { Native(ClientIde::Native, "109"); }
void AdShow::AdStartToGame() { Native(ClientIde::Native, "110"); }
void AdShow::AdLoadEnd() { Native(ClientIde::Native, "144"); }

// Sends two commands: placement 101, which is recorded, then an interstitial, which is not.
void AdShow::AdPause() {
    AdCom();
    ClientIdeSystem::Control(ClientIde::TestInterstitial, "");
}

void AdShow::AdQuit() { ClientIdeSystem::Control(ClientIde::Quit); }
void AdShow::AdLogout() { ClientIdeSystem::Control(ClientIde::Logout); }
void AdShow::AdYscl() { ClientIdeSystem::Control(ClientIde::Yscl); }
void AdShow::AdMore() { ClientIdeSystem::Control(ClientIde::MoreExciting); }
void AdShow::AdSideBar() { ClientIdeSystem::Control(ClientIde::onSideBar); }
void AdShow::AdvibShort() { ClientIdeSystem::Control(ClientIde::vibShort); }

void AdShow::AdAlert(const std::string& ch, const std::string& en) { AdAlert(LanguageManager::Pick(ch, en)); }

void AdShow::AdAlert(const std::string& text) {
    AdShowS().alerts.push_back(text);
    ClientIdeSystem::Control(ClientIde::Alert, text);
}

void AdShow::RequestVideo(const std::string& reward, std::function<void(bool success)> done) {
    // Recorded before the request goes out, since AnswerVideo takes the latest reward name from
    // this list.
    AdShowS().videos.push_back(reward);
    ClientIdeSystem::Control(ClientIde::Video, reward, true, std::move(done));
}

// Goes through the same message handlers as a host answer instead of calling the stored callback
// itself. A success carries the latest reward name, or "ok" when that is empty or the list has
// been cleared.
bool AdShow::AnswerVideo(bool success) {
    if (!ClientIdeMessage::VideoPending()) return false;
    if (success) {
        std::string info = AdShowS().videos.empty() ? "" : AdShowS().videos.back();
        ClientIdeMessage::callMsg(info.empty() ? "ok" : info);
    } else {
        ClientIdeMessage::callFail("closed");
    }
    return true;
}

const std::string& AdShow::AdFanYi(const std::string& ch, const std::string& en) {
    return LanguageManager::Pick(ch, en);
}

void AdShow::AdQuitFrom(std::function<void()> action) {
    // The action is captured by value because the settings may arrive after this method has
    // returned. An empty action is skipped.
    ClientIdeSystem::RequestChannel(ClientIde::ChannelInfo, [action](const ChannelObj& c) {
        if (!c.showExit)
            AdQuit();
        else if (action)
            action();
    });
}

int AdShow::AdDayDiff(int64_t start, int64_t end) {
    // Compares dates, not elapsed time: from 23:59 to 00:01 the next day counts as 1.
    int64_t days = LocalDay(end) - LocalDay(start);
    engine::Log::Info(std::to_string(LocalDay(end)) + "-" + std::to_string(LocalDay(start)) + "=" +
                      std::to_string(days));
    // The limits keep the 64-bit difference within the range of int before the cast.
    if (days > 1000000) days = 1000000;
    if (days < -1000000) days = -1000000;
    return static_cast<int>(days);
}

void AdShow::ShowPanel(const std::string& name) {
    AdShowS().panels.push_back(name);
    UIManager::ShowPanelByName(name);
}

// The accessors return references to the live lists, so a later request or ClearSent changes what
// the caller sees.
const std::vector<std::string>& AdShow::SentPlacements() { return AdShowS().placements; }
const std::vector<std::string>& AdShow::OpenedPanels() { return AdShowS().panels; }
const std::vector<std::string>& AdShow::RequestedVideos() { return AdShowS().videos; }
const std::vector<std::string>& AdShow::Alerts() { return AdShowS().alerts; }

void AdShow::ClearSent() {
    AdShowS().placements.clear();
    AdShowS().panels.clear();
    AdShowS().videos.clear();
    AdShowS().alerts.clear();
}
