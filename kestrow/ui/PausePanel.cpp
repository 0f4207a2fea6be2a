/*
 * Runs the buttons of the pause panel and keeps its speaker icon in step with the saved volume.
 * The handlers are registered by name during static initialization, and Awake hooks the accept and
 * cancel events to button presses and to resuming. Resume and home lift the pause at once, while
 * load and new game go through Covered, which waits on a routine carried by TheGame. The pause
 * state is held by TheGame and the volume by PlayerData, so a volume changed elsewhere shows at
 * the next Update.
 */
#include "kestrow/ui/PausePanel.h"
#include "kestrow/ui/FeedbackToast.h"

#include "engine/core/Routine.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/game/AdShow.h"
#include "kestrow/game/AutoSave.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/BlackPanel.h"
#include "kestrow/ui/ItemSlotPanel.h"
#include "kestrow/ui/MenuButton.h"
#include "kestrow/ui/UISlot.h"

namespace Kestrow {
namespace {
PausePanel* g_pause_panel = nullptr;

constexpr int kHomeSceneIndex = 1;

const bool kPausePanelMethods = [] {
    using engine::UiMethods;
    UiMethods::Add<PausePanel>("PausePanel", "OnClickResume", &PausePanel::OnClickResume);
    UiMethods::Add<PausePanel>("PausePanel", "OnClickSave", &PausePanel::OnClickSave);
    UiMethods::Add<PausePanel>("PausePanel", "OnClickLoad", &PausePanel::OnClickLoad);
    UiMethods::Add<PausePanel>("PausePanel", "OnClickNew", &PausePanel::OnClickNew);
    UiMethods::Add<PausePanel>("PausePanel", "OnClickHome", &PausePanel::OnClickHome);
    UiMethods::Add<PausePanel>("PausePanel", "OnClickMusicToggle", &PausePanel::OnClickMusicToggle);
    return true;
}();

// Load and new game run behind the black cover after a second; TheGame carries the wait,
// since the panel's own routines stop once it hides.
void Covered(bool load) {
    if (BlackPanel* black = BlackPanel::Get()) black->Show(false);
    TheGame* game = TheGame::Get();
    if (!game) return;
    // The flag goes in as a parameter because a coroutine copies its parameters into its own
    // frame. A capture would live in the lambda, a temporary that is gone before the wait ends.
    game->StartRoutine([](bool load_game) -> engine::Routine {
        co_await engine::WaitSeconds{PausePanel::kLoadDelay};
        // Fetched again after the wait, since the pointer from before it may no longer be the
        // current game.
        if (TheGame* g = TheGame::Get()) g->Unpause();
        if (load_game)
            TheGame::Load();
        else
            TheGame::NewGame();
    }(load));
}
}  // namespace

KESTROW_REGISTER_COMPONENT(PausePanel);

void PausePanel::Reflect(engine::TypeBuilder& t) {
    UISlotPanel::Reflect(t);
    t.Field("speaker_btn", &PausePanel::speaker_btn)
        .Field("speaker_on", &PausePanel::speaker_on)
        .Field("speaker_off", &PausePanel::speaker_off)
        .Field("home_scene", &PausePanel::home_scene);
}

PausePanel::~PausePanel() {
    // Cleared only while it still points here, so destroying an old panel does not drop a newer
    // one that has taken its place in Awake.
    if (g_pause_panel == this) g_pause_panel = nullptr;
}

void PausePanel::Awake() {
    g_pause_panel = this;
    UISlotPanel::Awake();
    // The accept key presses the button under the cursor; cancel resumes the game.
    onPressAccept.Add(this, [](UISlot* s) {
        // A null slot is harmless: the cast yields null and the second branch tests s before
        // reading its button. A plain button has to be interactable to be clicked.
        if (auto* m = dynamic_cast<MenuButton*>(s))
            m->Click();
        else if (engine::UiButton* b = s ? s->button.get() : nullptr; b && b->IsInteractable())
            b->Click();
    });
    onPressCancel.Add(this, [](UISlot*) {
        if (TheGame* game = TheGame::Get()) game->Unpause();
    });
}

void PausePanel::OnDestroy() {
    if (g_pause_panel == this) g_pause_panel = nullptr;
    UISlotPanel::OnDestroy();
}

PausePanel* PausePanel::Get() { return g_pause_panel; }

void PausePanel::Update() {
    UISlotPanel::Update();
    RefreshSpeaker();
}

void PausePanel::RefreshSpeaker() {
    engine::UiImage* img = speaker_btn.get();
    const PlayerData* data = PlayerData::Get();
    if (!img || !data) return;
    // A volume of exactly 0.1 counts as off, the same threshold the toggle uses. An empty sprite
    // name leaves the image as it is.
    const std::string& sprite = data->master_volume > 0.1f ? speaker_on : speaker_off;
    if (!sprite.empty()) img->SetSprite(sprite);
}

void PausePanel::Hide(bool instant) {
    UISlotPanel::Hide(instant);
    focused = false;
}

void PausePanel::OnClickResume() {
    if (TheGame* game = TheGame::Get()) game->Unpause();
}

void PausePanel::OnClickSave() {
    std::string error;
    TheGame* game = TheGame::Get();
    const PlayerData* data = PlayerData::Get();
    // Copied before saving, because Save can fail after last_save has already moved. The
    // comparison below passes that difference on with the error.
    const SaveDateTime before = data ? data->last_save : SaveDateTime{};
    if (game && !game->Save(PlayerData::FileLoaded(), &error))
        AutoSave::TellPlayerNotSaved(error, data && !(data->last_save == before));
    else if (game)
        FeedbackToast::Saved(false);
}

// Without a last save the flag is false, so this button starts a new game.
void PausePanel::OnClickLoad() { Covered(PlayerData::HasLastSave()); }

void PausePanel::OnClickNew() {
    AdShow::AdInGame();
    // This key sits in the settings store, outside the saved game, so starting a new game does not
    // reset it by itself.
    engine::Settings::SetInt(ItemSlotPanel::kUnlockKey, 0);
    Covered(false);
}

void PausePanel::OnClickHome() {
    AdShow::AdHome();
    if (TheGame* game = TheGame::Get()) game->Unpause();
    if (home_scene.empty())
        engine::SceneManager::LoadScene(kHomeSceneIndex);
    else
        engine::SceneManager::LoadSceneAsync(home_scene);
}

void PausePanel::OnClickMusicToggle() {
    AdShow::AdInGame();
    PlayerData* data = PlayerData::Get();
    if (!data) return;
    // The earlier level is not remembered: 0.5 goes to 0, and the next click gives 1.
    data->master_volume = data->master_volume > 0.1f ? 0.f : 1.f;
    if (TheAudio* audio = TheAudio::Get()) audio->RefreshVolume();
    RefreshSpeaker();
}

}  // namespace Kestrow
