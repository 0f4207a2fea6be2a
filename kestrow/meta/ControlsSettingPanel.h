#pragma once
#include <string>

#include "kestrow/controls/KeyBindings.h"
#include "kestrow/meta/BasePanel.h"

// The controls page beside the settings: every game action with its keys and pad buttons, a
// page of rows at a time. Pressing a row's key or pad cell waits for the new key or button;
// Escape or a click gives up. A key another action of the same kind already uses asks whether to swap the
// two or take it from the other. Mouse sensitivity, invert-Y and the stick dead zone close the
// list; each press steps them. Every change is kept at once.
class ControlsSettingPanel : public BasePanel {
public:
    static constexpr const char* kName = "ControlsSettingPanel";
    static constexpr int kRows = 6;
    // Rows after the actions: the three settings of the page.
    static constexpr int kSettingRows = 3;

    static void Reflect(engine::TypeBuilder& t);
    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;
    void Update() override;
    void OnDestroy() override;

    void OnClose();
    void OnPrev();
    void OnNext();
    void OnResetKeys();
    void OnResetPad();
    void OnSwap();
    void OnClear();
    void OnCancel();
    // A row's key or pad cell; row counts within the page shown.
    void OnCell(int row, Kestrow::KeyBindings::Device device);

    int Page() const { return page_; }
    static int Pages();
    // What the page waits for: "" when nothing, else the action.
    const std::string& Waiting() const { return waiting_; }
    void Refresh();

private:
    void StopWaiting();
    void Captured(engine::Key key, engine::PadButton button);
    void Apply(bool swap);
    void StepSetting(int which);

    int page_ = 0;
    std::string waiting_;
    Kestrow::KeyBindings::Device device_ = Kestrow::KeyBindings::Device::Keys;
    long long wait_from_frame_ = 0;
    // The key or button met a conflict with this action; shown until the player chooses.
    std::string conflict_;
    engine::Key pending_key_ = engine::Key::None;
    engine::PadButton pending_button_ = engine::PadButton::Count;
};
