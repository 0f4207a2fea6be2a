/*
 * Answers the game's calls to its host on a desktop. `Call` picks a branch by method name: videos,
 * toasts and the policy view go to `VideoOverlay`, while channel settings, the policy text and a
 * pushed operation go back to the game through `HostBridge::Post`. The settings file is read
 * afresh on each call that needs it, so an edit shows without a restart. `Install` decides which
 * host the bridge gets.
 */
#include "kestrow/bridge/DesktopHost.h"

#include <fstream>
#include <sstream>

#include "engine/bridge/HostBridge.h"
#include "engine/bridge/ScriptedHost.h"
#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "kestrow/bridge/ClientIde.h"
#include "kestrow/bridge/VideoOverlay.h"
#include "kestrow/lang/LanguageTexts.h"

DesktopHost::DesktopHost(std::string data_dir) : data_dir_(std::move(data_dir)) {}

const char* DesktopHost::DefaultChannel() {
    return R"({"channelName":"other","platform":"Pc","mail":"","moreGames":false,"ysclBtn":true,)"
           R"("showMail":false,"showAdIcon":false,"showLogout":false,"showExit":true,"showSideCard":false,)"
           R"("safeSize":0})";
}

std::string DesktopHost::ReadChannelFile(const std::string& path, float* video_seconds,
                                         std::string* operate) {
    // Set before the first return, so a missing or broken file still leaves a usable length.
    // `operate` has no such default: it keeps the caller's value unless the file holds a string
    // for it.
    if (video_seconds) *video_seconds = 5;
    if (!engine::files::Exists(path)) return DefaultChannel();
    // Capped before reading: a pipe, a device or a huge file is refused unread.
    std::string error;
    std::optional<std::string> read =
        engine::files::ReadAll(path, &error, engine::HostBridge::kMaxArgumentBytes);
    if (!read) {
        engine::Log::Warning(error + "; the default channel settings are used");
        return DefaultChannel();
    }
    std::string text = std::move(*read);
    try {
        nlohmann::json j = engine::ParseJson(text);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        // Both limits are exclusive: 30 is taken as it is, while 0.5, 120 or -3 give 5. A value
        // that is not a number leaves the 5 set at the top.
        if (auto it = j.find("video_seconds"); video_seconds && it != j.end() && it->is_number()) {
            double v = it->get<double>();
            *video_seconds = v > 0.5 && v < 120 ? static_cast<float>(v) : 5.0f;
        }
        if (auto it = j.find("operate"); operate && it != j.end() && it->is_string())
            *operate = it->get<std::string>();
        // The whole object goes back, so `video_seconds` and `operate` stay in the text beside the
        // settings.
        return j.dump();
    } catch (const std::exception& e) {
        engine::Log::Warning(path + ": " + e.what() + "; the default channel settings are used");
        return DefaultChannel();
    }
}

// A method that matches no branch is dropped without a reply or a log line.
void DesktopHost::Call(const std::string& method, const std::string& argument) {
    const std::string channel_file = data_dir_ + "/channel.json";
    if (method == ClientIde::Video || method == ClientIde::TestVideo) {
        float seconds = 5;
        ReadChannelFile(channel_file, &seconds);
        VideoOverlay::PlayVideo(argument, seconds);
    } else if (method == ClientIde::Native || method == ClientIde::TestNative ||
               method == ClientIde::Interstitial || method == ClientIde::TestInterstitial) {
        // A desktop build has no ad network: a placement stays empty rather than covering play.
    } else if (method == ClientIde::Alert) {
        VideoOverlay::Toast(argument);
    } else if (method == ClientIde::ChannelInfo) {
        engine::HostBridge::Post("callChannel", ReadChannelFile(channel_file));
    } else if (method == ClientIde::YsclVal) {
        engine::HostBridge::Post("callYSVal", LanguageTexts::Get("privacy.text"));
    } else if (method == ClientIde::Yscl) {
        VideoOverlay::ShowPolicy();
    } else if (method == ClientIde::Quit) {
        engine::Engine::Get().Quit();
    } else if (method == ClientIde::ReqOperate) {
        std::string operate;
        ReadChannelFile(channel_file, nullptr, &operate);
        // An operation goes out only when the argument is exactly "1" and the file names one.
        if (!operate.empty() && argument == "1") engine::HostBridge::Post("callAcceptOperate", operate);
    }
}

void DesktopHost::Install(const std::string& data_dir, bool headless) {
    if (headless)
        engine::HostBridge::SetHost(std::make_unique<engine::ScriptedHost>());
    else
        engine::HostBridge::SetHost(std::make_unique<DesktopHost>(data_dir));
}
