#pragma once
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "kestrow/ui/UIPanel.h"

namespace engine {
class Object;
class UiImage;
class UiText;
}  // namespace engine

namespace Kestrow {

class PlayerCharacter;
using engine::Vec3;

// The heads-up display of one player: overlays for damage and cold, the build-mode text, the
// free-look cross-hair, the stop-riding button and the bag panel, and the buttons of the HUD.
class PlayerUI : public UIPanel {
public:
    int player_id = 0;
    engine::Ref<engine::UiText> gold_value;
    engine::Ref<UIPanel> damage_fx;
    engine::Ref<UIPanel> cold_fx;
    engine::Ref<engine::UiText> build_mode_text;
    engine::Ref<engine::UiImage> tps_cursor;
    engine::Ref<engine::Object> riding_button;
    // The craft key and the HUD's craft button toggle the craft panel (a CraftPanel in the
    // canvas). The bag panel is shown while a bag is worn and hidden without one.
    engine::Ref<UIPanel> craft_panel;
    engine::Ref<UIPanel> bag_panel;
    engine::Event<> onCancelSelection;
    float damage_fx_timer = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    // After the player's own updates, so the display shows this frame's attributes and heat.
    int ExecutionOrder() const override { return 100; }
    void OnDestroy() override;

    static PlayerUI* Get(int player_id);
    static PlayerUI* GetFirst();
    static engine::Registry<PlayerUI>::Walk GetAll();
    static void ShowUI();
    static void HideUI();
    static bool IsUIVisible();

    PlayerCharacter* GetPlayer() const;
    bool IsBuildMode() const;
    void CancelSelection();
    void HideMenus();
    // A right click or long press on an object that lists actions opens its world menu.
    void OpenMenuUnderPointer(Vec3 pos);
    void OnClickCraft();
    void OnClickStopRide();
    void DoDamageFX();
    void DoDamageFXInterval();

    // The per-frame steps after the fade, for a frame time (what Update runs).
    void Step(float dt);
    // The bag the bag panel shows; empty while it is hidden.
    const std::string& ShownBag() const { return shown_bag_; }
    int ShownBagSize() const { return shown_bag_size_; }

private:
    void ToggleCraftPanel();
    void UpdateBag(PlayerCharacter* player);

    engine::Registry<PlayerUI>::Membership registered_;
    float flash_left_ = 0;  // seconds until the damage flash hides again
    std::string shown_bag_;
    int shown_bag_size_ = 0;
    engine::Ref<PlayerCharacter> subscribed_;
};

}  // namespace Kestrow
