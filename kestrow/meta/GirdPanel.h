#pragma once
#include <vector>

#include "kestrow/meta/BasePanel.h"

// The nine-box grid: two free draws per opening, then a video per draw, each opening one
// random unopened box. Boxes are "Form/Boxes/Box0" .. "Box8" with children "Cover" and "Reward".
class GirdPanel : public BasePanel {
public:
    static constexpr const char* kName = "GirdPanel";
    int drawLimitCount = 2;

    static void Reflect(engine::TypeBuilder& t);
    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;
    void OnFree();
    void OnVideo();
    void OnClose();
    void OpenBox(int id);
    const std::vector<int>& Remaining() const { return remaining_; }

private:
    void DrawRandom();
    void RefreshButtons();
    std::vector<int> remaining_;
    int free_draws_ = 0;
    bool video_only_ = false;
};
