/*
 * Defines the vocabulary the game shares with its native host: command strings, pushed operations,
 * channel and platform values, and the settings record built from them. The command strings are
 * what callers pass to ClientIdeSystem, while the enums are matched to text by the conversion
 * functions declared here.
 */
#pragma once
#include <optional>
#include <string>

// Command names the game sends to the native host.
struct ClientIde {
    static constexpr const char* Interstitial = "ADInterstitial";
    static constexpr const char* Video = "ADShowVideo";
    static constexpr const char* Native = "ADShowNative";
    // The spelling is part of the protocol with the host, so correcting it on this side alone
    // would break the match.
    static constexpr const char* iconNative = "showIconNavtive";
    static constexpr const char* Quit = "ADShowQuit";
    static constexpr const char* MoreExciting = "ADShowMoreExciting";
    static constexpr const char* Yscl = "YinSiZhengCe";
    static constexpr const char* YsclVal = "YinSiZhengCeVal";
    static constexpr const char* Alert = "ADShowAlert";
    static constexpr const char* TestNative = "TestADShowNative";
    static constexpr const char* TestInterstitial = "TestADInterstitial";
    static constexpr const char* TestVideo = "TestADShowVideo";
    static constexpr const char* Ready = "onReady";
    static constexpr const char* ChannelInfo = "onChannelInfo";
    static constexpr const char* Logout = "onLogout";
    static constexpr const char* ABPath = "onAbPath";
    static constexpr const char* ReqOperate = "onReqOperate";
    static constexpr const char* onSideBar = "onShowSideCardView";
    static constexpr const char* vibShort = "onVibrateShort";
    static constexpr const char* vibLong = "onVibrateLong";
};

// Operations the host may push.
struct JOperate {
    static constexpr const char* LBR = "Lucky bag rain";
    static constexpr const char* RP = "Random props";
};

// Distribution channel, by name in the host's JSON.
enum class Channel : int {
    // Values double as indices into the name table in ClientIde.cpp. A new channel needs its name
    // at the same position there and a larger array size.
    Null = 0,
    vivo = 1,
    huawei = 2,
    huawei_o = 3,
    huawei_blank = 4,
    test = 5,
    xiaomi = 6,
    oppo = 7,
    honor = 8,
    honor_o = 9,
    douyin = 10,
    douyin_rpk = 11,
    vivo_rpk = 12,
    vivo_o_rpk = 13,
    oppo_rpk = 14,
    oppo_o_rpk = 15,
    xiaomi_rpk = 16,
    xiaomi_o_rpk = 17,
    huawei_rpk = 18,
    huawei_o_rpk = 19,
    honor_rpk = 20,
    honor_o_rpk = 21,
    google = 22,
    g233 = 23,
    wx = 24,
    other = 25,
};

// Null is 6 here, not 0 as in Channel, so a zeroed Platform would read as Android. "Ohter" is
// spelled the same way in the name table.
enum class Platform : int { Android = 0, Ios = 1, WebGL = 2, Rpk = 3, Ohter = 4, Pc = 5, Null = 6 };

// An empty result means the name is unknown, which differs from "Null", a valid name with a value
// of its own.
std::optional<Channel> ChannelFromName(const std::string& name);
std::optional<Platform> PlatformFromName(const std::string& name);
const char* ChannelName(Channel c);
const char* PlatformName(Platform p);

// The channel settings handed to whoever asked for them.
struct ChannelObj {
    // Both start as Null explicitly, so settings not yet filled in name no real channel or
    // platform.
    Channel initChannel = Channel::Null;
    Platform platform = Platform::Null;
    std::string mail;
    // With these defaults the flag-driven objects stay hidden, and AdQuitFrom quits directly
    // instead of running its action.
    bool moreGames = false, ysclBtn = false, showMail = false, showAdIcon = false, showLogout = false,
         showExit = false, showSideCard = false;
    int safeSize = 0;
};
