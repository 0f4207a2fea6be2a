#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
class UiAlphaGroup;
class UiRect;
class UiText;
}  // namespace engine

// Base of every meta-game panel: a pop-in show and a slide-out hide on real time, and the
// creation step (Init, then the button pop-in) on the panel's first frame, after ShowPanel.
class BasePanel : public engine::Component {
public:
    bool OpenButtnAnime = false;
    float fadeTime = 1;
    std::vector<engine::Ref<engine::Object>> buttons;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;

    virtual void Init() {}
    virtual void ShowPanel() { PanelFadeIn(); }
    virtual void HidePanel(std::function<void()> cellBack);

    void PanelFadeIn();
    void PanelFadeOut();
    void ButtonsAnime();
    bool Hiding() const { return hiding_; }

protected:
    // Helpers for panels: a child by path, its text set in both languages, shown or hidden.
    engine::Object* Child(const std::string& path) const;
    void SetText(const std::string& path, const std::string& en, const std::string& zh);
    void SetText(const std::string& path, const std::string& both) { SetText(path, both, both); }
    void SetActive(const std::string& path, bool active);
    void SetInteractable(const std::string& path, bool on);
    static void PlayButton();

    engine::Ref<engine::UiRect> formTransForm;
    engine::Ref<engine::UiAlphaGroup> canvasGroup, panelCanvasGroup;
    std::function<void()> hideCellBack;
    bool hiding_ = false;
};
