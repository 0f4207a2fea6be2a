#pragma once
#include <string>
#include <vector>

#include "kestrow/bridge/ClientIde.h"

#include <vector>

// Native-ad data the host sends, read from its JSON.
struct QelvADConfig {
    bool closeBgBtn = false, isTest = false, isTextBtn = false;
    int closeBtnWidth = 0, closeBtnHeight = 0, closePosX = 0, closePosY = 0;
};
struct QelvIconAd {
    int type = 0;
    std::string horizontal, vertical;
    int horizontal_num = 0, vertical_num = 0;
};
struct QelvNaviteAdItem {
    std::string adId, title, desc, source, icon;
    std::vector<std::string> imgUrlList, videoUrlList, videoRatio;
    std::string logoUrl, clickBtnTxt;
    int creativeType = 0, interactionType = 0;
};
struct QelvNaviteAdData {
    std::vector<QelvNaviteAdItem> adList;
    int code = 0;
    QelvADConfig config;
    QelvIconAd icon;
    // Reads the host's JSON; false (with the reason) when it is not a valid record.
    static bool Parse(const std::string& json, QelvNaviteAdData& out, std::string& error);
};

// Readers of the text the native host sends, free of the rest of the game so they can be
// fuzzed alone. Each takes hostile text: it returns false with a reason and changes nothing
// rather than throw, and never trusts a size or a type.
class HostMessageParse {
public:
    // The channel settings JSON over `settings`: an absent key takes its default (the channel
    // stays as it was). False, with `settings` untouched, when the text is not a JSON object.
    static bool Channel(const std::string& json, ChannelObj& settings, std::string& error);
    // Resource paths: a JSON array of strings or a comma-separated list.
    static bool Paths(const std::string& text, std::vector<std::string>& out, std::string& error);
};
