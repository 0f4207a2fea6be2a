#pragma once
#include <string>

#include "kestrow/ui/UISlotPanel.h"

namespace engine {
class UiImage;
}

namespace Kestrow {

// The in-game pause panel over the paused world. Its buttons are slots, so keys and pads can
// move over them and press them; the interface root shows it exactly while the player pauses.
class PausePanel : public UISlotPanel {
public:
    static constexpr float kLoadDelay = 1;  // seconds of game time behind the black cover

    engine::Ref<engine::UiImage> speaker_btn;
    std::string speaker_on;
    std::string speaker_off;
    // Where the home button leads; empty means the scene with build index 1.
    std::string home_scene;

    ~PausePanel() override;
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static PausePanel* Get();
    void Hide(bool instant = false) override;

    void OnClickResume();
    void OnClickSave();
    void OnClickLoad();
    void OnClickNew();
    void OnClickHome();
    void OnClickMusicToggle();
    // The speaker sprite for the saved volume (what Update shows).
    void RefreshSpeaker();
};

}  // namespace Kestrow
