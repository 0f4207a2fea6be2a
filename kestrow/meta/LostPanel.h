#pragma once
#include "kestrow/meta/BasePanel.h"

// Shown when the player has died: a restart from the last save for a revive ticket and a
// stamina point, or a new game for nothing.
class LostPanel : public BasePanel {
public:
    static constexpr const char* kName = "LostPanel";

    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;
    void Init() override { ChangeCoins(); }
    // Tickets collected from the revive panel while this one is open show at once.
    void Update() override { ChangeCoins(); }
    void ChangeCoins();
    // False, with the matching reward panel opened, when a ticket or a stamina point is missing.
    bool Restart();
    void OnRestart();
    void OnHome();
};
