#pragma once
#include "kestrow/meta/BasePanel.h"

// The meta-game's pause panel: the clock stops while it is open; resume, restart the scene
// for a stamina point, save, a new game, or home to the menu.
class PausePanel_New : public BasePanel {
public:
    static constexpr const char* kName = "PausePanel_New";

    static void Reflect(engine::TypeBuilder& t);
    void ShowPanel() override;
    void OnResume();
    void OnRestart();
    void OnHome();
    void OnSave();
    void OnNew();
};
