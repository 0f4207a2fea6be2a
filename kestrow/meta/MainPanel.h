#pragma once
#include "kestrow/meta/BasePanel.h"

// The main menu: stamina with its regeneration timer, revive tickets, Play (one stamina point,
// then the loading bar and the island), a new game, the reward panels, the skin shop, settings.
class MainPanel : public BasePanel {
public:
    static constexpr const char* kName = "MainPanel";
    bool exitPanel = false;

    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;
    void Init() override;
    void Update() override;

    void ChangeCoins();
    void ChangeBrawn();
    // A new game from the menu: the black fade, then a new game under the last save name.
    static void New();

    void OnPlay();
    void OnPlay2();
    void OnPrivacy();
    void OnMore();
    void OnSetting();
    void OnSaves();
    void OnExit();
    void OnLogout();
    void OnCoins();
    void OnBrawn();
    void OnSign();
    void OnShop();
    void OnTurn();
    void OnGird();
    void OnHoliday();
    void OnDebug();

    // The main panel's ticket text, when the panel is open.
    static void RefreshCoins();
    static void RefreshBrawn();
};
