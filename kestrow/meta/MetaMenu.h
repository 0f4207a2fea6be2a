#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

// The economy's part of the main menu: first-launch stamina, regeneration every frame, the
// stamina, ticket and timer texts, Play that costs a stamina point, and the reward buttons.
// Texts it fills are its children "Stamina", "Tickets" and "Timer" (when present).
class MetaMenu : public engine::Component {
public:
    std::string scene = "LargeMap";

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;

    void Play();
    void OpenBrawn();
    void OpenCoins();
    void OpenTurn();
    void OpenSign();
    void OpenGird();
    void OpenHoliday();
    void RefreshTexts();
};
