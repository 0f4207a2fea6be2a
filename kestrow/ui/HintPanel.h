#pragma once
#include <string>

#include "kestrow/ui/UIPanel.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// The tip above the quick bar: a title, the tip's text and a button to dismiss it. It goes
// by itself after a while.
class HintPanel : public UIPanel {
public:
    static constexpr float kShowSeconds = 12;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    ~HintPanel() override;

    static HintPanel* Get();
    // Shows the text of a key of content/text, making the panel under the HUD when needed.
    static bool ShowText(const std::string& key);
    static void HideText();
    static bool IsShowing();

    void OnClickDismiss();

private:
    float left_ = 0;
};

}  // namespace Kestrow
