#pragma once
#include <string>

#include "kestrow/ui/UIPanel.h"

namespace engine {
class UiText;
}

namespace Kestrow {

// The full-screen black cover the scene fades in from and out to, with an optional caption.
class BlackPanel : public UIPanel {
public:
    engine::Ref<engine::UiText> text;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;
    ~BlackPanel() override;

    static BlackPanel* Get();
    void ShowText(const std::string& caption, bool instant = false);
    void Hide(bool instant = false) override;
};

}  // namespace Kestrow
