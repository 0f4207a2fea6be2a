#pragma once
#include "kestrow/meta/BasePanel.h"

// Music and sounds on or off, reading size, language, battery profile, how often the game
// saves by itself, and the exit and logout buttons the channel allows.
class SettingPanel : public BasePanel {
public:
    static constexpr const char* kName = "SettingPanel";
    bool exitbool = false;

    static void Reflect(engine::TypeBuilder& t);
    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;

    void OnClose();
    void OnExit();
    void OnLogout();
    void OnMusicOpen();
    void OnMusicClose();
    void OnSoundOpen();
    void OnSoundClose();
    void OnTextSize();
    void OnLanguage();
    void OnBattery();
    void OnAutosave();
    void OnScreen();
    void OnControls();
    // The option buttons' labels from the stored values.
    void Refresh();
};
