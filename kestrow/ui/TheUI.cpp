#include "kestrow/ui/TheUI.h"
#include "kestrow/ui/TouchLayout.h"

#include "engine/render/CameraComponent.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/game/AutoSave.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/meta/LostPanel.h"
#include "kestrow/meta/PausePanel_New.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/ItemDragFX.h"
#include "kestrow/ui/ItemSelectedFX.h"
#include "kestrow/ui/KeyControlsUI.h"
#include "kestrow/ui/ReadPanel.h"
#include "kestrow/ui/StoragePanel.h"
#include "kestrow/ui/UIPanel.h"
#include "kestrow/ui/UISlotPanel.h"

namespace Kestrow {
namespace {
TheUI* g_the_ui = nullptr;
bool TheUIVisible(const engine::Ref<UIPanel>& p) { return p && p->IsVisible(); }
const bool kTheUIMethods = [] {
    engine::UiMethods::Add<TheUI>("TheUI", "OnClickPause", &TheUI::OnClickPause);
    return true;
}();
}  // namespace

KESTROW_REGISTER_COMPONENT(TheUI);

void TheUI::Reflect(engine::TypeBuilder& t) {
    (void)kTheUIMethods;
    t.Field("gameplay_ui", &TheUI::gameplay_ui)
        .Field("pause_panel", &TheUI::pause_panel)
        .Field("game_over_panel", &TheUI::game_over_panel)
        .Field("ui_sound", &TheUI::ui_sound)
        .Field("filter_red", &TheUI::filter_red)
        .Field("filter_yellow", &TheUI::filter_yellow);
}

// Clears the global only while it still points here, because a later TheUI may have replaced it in
// Awake. OnDestroy makes the same test, and whichever runs second finds nothing to do.
TheUI::~TheUI() {
    if (g_the_ui == this) g_the_ui = nullptr;
}

void TheUI::Awake() {
    g_the_ui = this;
    canvas = GetComponent<engine::UiCanvas>();
    rect = GetComponent<engine::UiRect>();
}

void TheUI::OnDestroy() {
    if (g_the_ui == this) g_the_ui = nullptr;
}

TheUI* TheUI::Get() { return g_the_ui; }

void TheUI::Start() {
    // The pointer effects of the slot panels live once per scene, beside the interface.
    const AssetData& assets = AssetData::Get();
    auto make = [](const AssetRef& ref) {
        if (ref.IsSet() && engine::TemplateLibrary::Exists(ref.name))
            engine::TemplateLoader::Instantiate(ref.name, engine::Vec3(0));
    };
    if (!ItemDragFX::Get()) make(assets.item_drag_fx);
    if (!ItemSelectedFX::Get()) make(assets.item_select_fx);
    TouchLayout::Attach();
}

void TheUI::Update() {
    TheGame* game = TheGame::Get();
    if (!game) return;
    // The pause key first, so the pause panel follows the pause state in the same frame.
    if (PlayerControls::IsAnyPressPause()) {
        if (!game->IsPausedByPlayer())
            game->Pause();
        else
            game->Unpause();
    }
    // Set every frame from the game's state rather than on the key press, so a pause that starts
    // or ends elsewhere shows as well.
    if (UIPanel* p = pause_panel.get()) p->SetVisible(game->IsPausedByPlayer());
    // Keys and pads reach the pause buttons without a pointer; the focus leaves with the pause.
    if (auto* pause = dynamic_cast<UISlotPanel*>(pause_panel.get())) {
        const UISlotPanel* focused = UISlotPanel::GetFocusedPanel();
        // Focus moves only on key navigation, so pausing alone does not take it. The test against
        // the focused panel avoids focusing again each frame.
        if (game->IsPausedByPlayer() && focused != pause && KeyControlsUI::IsAnyKeyNavigation())
            pause->Focus();
        else if (!game->IsPausedByPlayer() && focused == pause)
            UISlotPanel::UnfocusAll();
    }
}

bool TheUI::IsBlockingPanelOpened() const {
    return StoragePanel::IsAnyVisible() || ReadPanel::IsAnyVisible() || IsFullPanelOpened();
}

bool TheUI::IsFullPanelOpened() const { return TheUIVisible(pause_panel) || TheUIVisible(game_over_panel); }

void TheUI::OnClickPause() {
    if (TheAudio* audio = TheAudio::Get(); audio && !ui_sound.empty()) audio->PlaySFX("UI", ui_sound, 0.8f);
    // The touch player's pause: the meta-game's panel stops the clock, and the game is saved as
    // a pause by key saves it (a phone may close the app from there). Where that panel is
    // missing the in-game pause stands in, so the button never does nothing.
    if (UIManager::ShowPanel<PausePanel_New>()) {
        AutoSave::Get().SaveNow("paused");
        return;
    }
    if (TheGame* game = TheGame::Get(); game && !game->IsPausedByPlayer()) game->Pause();
}

void TheUI::ShowGameOver() {
    // Selections are dropped for every player first, so none stays active behind the panel that
    // opens next.
    for (PlayerCharacter* p : PlayerCharacter::GetAll()) p->CancelSelection();
    // Death opens the meta-game's lost panel (restart from the last save for a ticket, or a
    // new game); the game-over panel stands in only where that panel is missing, so a death is
    // never silent.
    if (UIManager::ShowPanel<LostPanel>()) return;
    if (UIPanel* p = game_over_panel.get()) p->Show(false);
}

engine::Vec2 TheUI::ScreenPointToCanvasPos(engine::Vec2 pos) const {
    const engine::UiRect* r = rect.get();
    // Without a rect the answer is the origin, which callers cannot tell from a real position of
    // (0, 0).
    return r ? ScreenPointToCanvasPos(pos, *r) : engine::Vec2(0);
}

engine::Vec2 TheUI::ScreenPointToCanvasPos(engine::Vec2 pos, const engine::UiRect& local_rect) const {
    // Starts at zero so that a defined value is returned even if the conversion does not write
    // one.
    engine::Vec2 local(0);
    engine::UiSystem::ScreenPointToLocal(pos, local_rect, local);
    return local;
}

engine::Vec2 TheUI::WorldToScreenPos(engine::Vec3 world) const {
    const engine::CameraComponent* cam = engine::CameraComponent::Main();
    if (!cam) return engine::Vec2(0);
    engine::Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

engine::Vec2 TheUI::WorldToCanvasPos(engine::Vec3 world) const {
    // Chains the two conversions, so a scene with no main camera yields the canvas position of
    // screen point (0, 0).
    return ScreenPointToCanvasPos(WorldToScreenPos(world));
}

engine::Vec2 TheUI::GetCanvasSize() const {
    const engine::UiCanvas* c = canvas.get();
    return c ? c->CanvasSize() : engine::Vec2(0);
}

std::vector<engine::UiHit> TheUI::RaycastAllUI(engine::Vec2 pos) const {
    return engine::UiSystem::Get().RaycastAll(pos);
}

// Returns the object of the nearest hit, or null when nothing is hit. The strict comparison keeps
// the first of equal distances: for 5, 2 and 2 the second hit wins. Hits at 999 or farther are
// ignored.
engine::Object* TheUI::RaycastUI(engine::Vec2 pos) const {
    engine::Object* best = nullptr;
    float min_d = 999;
    for (const engine::UiHit& hit : RaycastAllUI(pos))
        if (hit.distance < min_d) {
            min_d = hit.distance;
            best = hit.object;
        }
    return best;
}

// Counts a hit at whatever distance, so it can be true where RaycastUI, with its limit, returns
// null.
bool TheUI::IsMouseOverUI(engine::Vec2 pos) const { return !RaycastAllUI(pos).empty(); }

}  // namespace Kestrow
