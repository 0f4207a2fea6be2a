#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

// The desktop host's own screen, above everything: a rewarded video with a countdown that the
// player can close early (a failure) or watch to the end and claim (a success), the privacy
// policy and alert toasts.
class VideoOverlay : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Update() override;

    static void PlayVideo(const std::string& request, float seconds);
    static void ShowPolicy();
    static void Toast(const std::string& text);

    void OnClose();
    void OnClaim();
    void OnClosePolicy();
    // The text key naming what a rewarded-video request pays.
    static const char* RewardKey(const std::string& request);
    bool Playing() const { return playing_; }
    float Left() const { return left_; }

private:
    static VideoOverlay* Ensure();
    void Finish(bool watched);
    std::string request_;
    float left_ = 0, total_ = 0, toast_left_ = 0;
    bool playing_ = false;
};
