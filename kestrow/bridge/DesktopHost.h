#pragma once
#include <string>

#include "engine/bridge/NativeHost.h"

// The host the desktop game runs in, standing in for the phone's application: it plays a
// rewarded video the player can watch to the end or close, leaves ad placements empty (a
// desktop build has no ad network), answers channel settings from "channel.json" in the data
// folder, shows the privacy policy from content, and shows alerts as toasts.
class DesktopHost : public engine::NativeHost {
public:
    explicit DesktopHost(std::string data_dir);
    void Call(const std::string& method, const std::string& argument) override;

    // The channel settings JSON: the file's object, or the defaults (with a log line) when it
    // is missing or malformed. Also the video length and host-pushed operations.
    static std::string ReadChannelFile(const std::string& path, float* video_seconds = nullptr,
                                       std::string* operate = nullptr);
    static const char* DefaultChannel();

    // Puts the scripted host in headless runs and this one in windowed runs.
    static void Install(const std::string& data_dir, bool headless);

private:
    std::string data_dir_;
};
