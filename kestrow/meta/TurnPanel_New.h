#pragma once
#include <array>

#include "kestrow/meta/BasePanel.h"

// The lucky wheel: ten boxes, weighted draws, a video for five more draws, the tenth draw in
// total always on the bow. Boxes are the children "Form/Boxes/Box0" .. "Box9"; each box's
// third child is its "owned" overlay.
class TurnPanel_New : public BasePanel {
public:
    static constexpr const char* kName = "TurnPanel_New";
    static constexpr std::array<int, 10> kWeights = {20, 10, 10, 15, 10, 12, 1, 2, 10, 12};
    std::array<int, 10> AA = kWeights;

    static void Reflect(engine::TypeBuilder& t);
    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cb) override;

    void OnDraw();
    void OnClose();
    // Lowers to 0 the weight of every box whose weapon is still a pending grant.
    void objRefresh();
    void RefreshTexts();
    // The box a roll r (1..100) lands on with the current weights.
    int PickBox(int r) const;
    void OnTurnFinished(int dwId);
    bool Turning() const { return turning_; }
    int LastResult() const { return result_; }

private:
    void StartTurn(int target);
    bool turning_ = false;
    int result_ = 0;
};
