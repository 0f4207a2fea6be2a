#pragma once
// The two yes-or-no dialogs of the menu.
#include "kestrow/meta/BasePanel.h"

// Shown only when the channel has its own exit dialog; otherwise the game quits through the host.
class ExitPanel : public BasePanel {
public:
    static constexpr const char* kName = "ExitPanel";
    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;
    void OnNo();
    void OnYes();
};

class LogoutPanel : public BasePanel {
public:
    static constexpr const char* kName = "LogoutPanel";
    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;
    void OnNo();
    void OnYes();
};
