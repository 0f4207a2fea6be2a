#pragma once
#include "kestrow/meta/BasePanel.h"

// The screen and sound page beside the settings: full screen, render scale, shadows, vsync,
// frame cap and the three volumes. Every change applies at once and is kept.
class ScreenSettingPanel : public BasePanel {
public:
    static constexpr const char* kName = "ScreenSettingPanel";
    static constexpr int kScaleStep = 10;       // percent
    static constexpr float kVolumeStep = 0.1f;  // of the whole

    static void Reflect(engine::TypeBuilder& t);
    void Init() override;
    void ShowPanel() override;

    void OnClose();
    void OnFullscreen();
    void OnShadows();
    void OnVsync();
    void OnTips();
    void OnMinimapTurns();
    void OnFrameCap();
    void OnRenderScaleDown() { StepScale(-kScaleStep); }
    void OnRenderScaleUp() { StepScale(kScaleStep); }
    void OnMasterDown() { StepVolume(0, -kVolumeStep); }
    void OnMasterUp() { StepVolume(0, kVolumeStep); }
    void OnMusicDown() { StepVolume(1, -kVolumeStep); }
    void OnMusicUp() { StepVolume(1, kVolumeStep); }
    void OnEffectsDown() { StepVolume(2, -kVolumeStep); }
    void OnEffectsUp() { StepVolume(2, kVolumeStep); }
    // Every row's label and bar from the stored values.
    void Refresh();
    void Update() override;

private:
    void StepScale(int delta);
    void StepVolume(int which, float delta);
    bool shown_fullscreen_ = false;
};
