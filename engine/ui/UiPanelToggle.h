#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

// Shows and hides its panel or the panel's children; the simplest thing a template can wire
// a button to ("Hide", "Show", "Toggle", "ShowChild" / "HideChild" with a child path).
class UiPanelToggle : public Component {
public:
    static void Reflect(TypeBuilder&) {}
    void Show();
    void Hide();
    void Toggle();
    void ShowChild(const std::string& path);
    void HideChild(const std::string& path);
};

}  // namespace engine
