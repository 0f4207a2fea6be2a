#include "kestrow/ui/GameOverPanel.h"

#include "engine/scene/Reflection.h"

namespace Kestrow {
namespace {
GameOverPanel* g_instance = nullptr;
}

KESTROW_REGISTER_COMPONENT(GameOverPanel);

GameOverPanel::~GameOverPanel() {
    if (g_instance == this) g_instance = nullptr;
}

void GameOverPanel::Awake() {
    g_instance = this;
    UISlotPanel::Awake();
}

void GameOverPanel::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
    UISlotPanel::OnDestroy();
}

GameOverPanel* GameOverPanel::Get() { return g_instance; }

}  // namespace Kestrow
