#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

// A button of a gameplay panel (the pause panel) that opens the screen or the controls page over it.
class ScreenSettingsOpener : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Open();
    void OpenControls();
};
