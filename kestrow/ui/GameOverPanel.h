#pragma once
#include "kestrow/ui/UISlotPanel.h"

namespace Kestrow {

// The template's game-over panel. Death opens the meta-game lost panel instead, so this one
// stays hidden and only counts in the interface's blocking checks.
class GameOverPanel : public UISlotPanel {
public:
    ~GameOverPanel() override;
    void Awake() override;
    void OnDestroy() override;

    static GameOverPanel* Get();
};

}  // namespace Kestrow
