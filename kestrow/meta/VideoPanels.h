#pragma once
// The small reward panels whose one button asks for a rewarded video.
#include "kestrow/meta/BasePanel.h"

// Two stamina points for a video.
class BrawnPanel : public BasePanel {
public:
    static constexpr const char* kName = "BrawnPanel";
    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;
    void OnVideo();
    void OnClose();
};

// One revive ticket for a video.
class GetCoinsPanel : public BasePanel {
public:
    static constexpr const char* kName = "GetCoinsPanel";
    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;
    void OnVideo();
    void OnClose();
};

// The one-time holiday gift: a backpack, a wooden helmet and five stamina for a video.
class HolidayGiftPanel : public BasePanel {
public:
    static constexpr const char* kName = "HolidayGiftPanel";
    static void Reflect(engine::TypeBuilder& t);
    void Init() override { Refresh(); }
    void HidePanel(std::function<void()> cb) override;
    void Refresh();
    void OnReward();
    void OnClose();
};

// The in-game refill of one attribute, chosen by the HUD's video button, for a video.
class AdMsgPanel : public BasePanel {
public:
    static constexpr const char* kName = "AdMsgPanel";
    static void Reflect(engine::TypeBuilder& t);
    void Init() override;
    void OnOK();
    void OnNo();

private:
    std::string attribute_;
};

class UnlockPanel : public BasePanel {
public:
    static constexpr const char* kName = "UnlockPanel";
    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;
    void OnClose();
    void OnUnlock() { PlayButton(); }
};

class MsgPanel : public BasePanel {
public:
    static constexpr const char* kName = "MsgPanel";
    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void SendMsg(const std::string& msg, float time);
    void OnClose();
};
