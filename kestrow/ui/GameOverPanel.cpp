/*
 * Keeps a global pointer to the panel that woke last, which Get returns, or null when there is
 * none.
 */
#include "kestrow/ui/GameOverPanel.h"

#include "engine/scene/Reflection.h"

namespace Kestrow {
namespace {
GameOverPanel* g_game_over_panel = nullptr;
}

KESTROW_REGISTER_COMPONENT(GameOverPanel);

GameOverPanel::~GameOverPanel() {
    // Clears the pointer only if it is still this panel's, so an older panel going away does not
    // unregister a newer one. OnDestroy does the same.
    if (g_game_over_panel == this) g_game_over_panel = nullptr;
}

void GameOverPanel::Awake() {
    g_game_over_panel = this;
    UISlotPanel::Awake();
}

void GameOverPanel::OnDestroy() {
    if (g_game_over_panel == this) g_game_over_panel = nullptr;
    UISlotPanel::OnDestroy();
}

GameOverPanel* GameOverPanel::Get() { return g_game_over_panel; }

}  // namespace Kestrow
