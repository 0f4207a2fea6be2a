#pragma once
#include <string>

#include "kestrow/ui/UIPanel.h"

namespace engine {
class UiImage;
class UiText;
}  // namespace engine

namespace Kestrow {

// A page the player reads: a title with a body text, or a title with a picture. Panels
// register under their panel_id; the reading actions ask for 0 (text) and 1 (picture).
class ReadPanel : public UIPanel {
public:
    int panel_id = 0;
    engine::Ref<engine::UiText> title;
    engine::Ref<engine::UiText> desc;
    engine::Ref<engine::UiImage> image;

    ~ReadPanel() override;
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;

    static ReadPanel* Get(int id);
    static bool IsAnyVisible();
    // Hides every reading panel (the select and cancel keys close what is open).
    static void HideAll();

    void ShowPanel(const std::string& title_text, const std::string& desc_text);
    void ShowImage(const std::string& title_text, const std::string& sprite);
    void ClickOK();

private:
    void Unregister();
};

}  // namespace Kestrow
