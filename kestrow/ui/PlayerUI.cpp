/*
 * Drives one player's on-screen display: gold, damage and cold effects, build text, aiming cursor,
 * bag panel and riding button. Update feeds Step, which finds the player by player_id each frame,
 * so the display copes with a player who is absent or arrives late. Events from the mouse and the
 * player come in through handlers that hold tracked references and look the target up again before
 * using it. Two timers shared by Step and the DoDamageFX methods decide how long the damage effect
 * shows and how often lasting harm may repeat it.
 */
#include "kestrow/ui/PlayerUI.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiText.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/AdShow.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterHeat.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/player/PlayerCharacterRide.h"
#include "kestrow/save/InventoryItemData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/ui/ActionSelector.h"
#include "kestrow/ui/ActionSelectorUI.h"
#include "kestrow/ui/BagPanel.h"
#include "kestrow/ui/ItemSlotPanel.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
engine::Registry<PlayerUI>& PlayerUIList() {
    static engine::Registry<PlayerUI> list;
    return list;
}

// Switches the component's whole object, and only on a change, so Step can call it every frame. A
// null component is ignored.
void ShowOwner(engine::Component* c, bool shown) {
    if (c && c->GetObject()->ActiveSelf() != shown) c->GetObject()->SetActive(shown);
}

const bool kPlayerUIMethods = [] {
    engine::UiMethods::Add<PlayerUI>("PlayerUI", "OnClickCraft", &PlayerUI::OnClickCraft);
    engine::UiMethods::Add<PlayerUI>("PlayerUI", "OnClickStopRide", &PlayerUI::OnClickStopRide);
    return true;
}();
}  // namespace

KESTROW_REGISTER_COMPONENT(PlayerUI);

void PlayerUI::Reflect(engine::TypeBuilder& t) {
    UIPanel::Reflect(t);
    t.Field("player_id", &PlayerUI::player_id)
        .Field("gold_value", &PlayerUI::gold_value)
        .Field("damage_fx", &PlayerUI::damage_fx)
        .Field("cold_fx", &PlayerUI::cold_fx)
        .Field("build_mode_text", &PlayerUI::build_mode_text)
        .Field("tps_cursor", &PlayerUI::tps_cursor)
        .Field("riding_button", &PlayerUI::riding_button)
        .Field("craft_panel", &PlayerUI::craft_panel)
        .Field("bag_panel", &PlayerUI::bag_panel);
}

void PlayerUI::Awake() {
    UIPanel::Awake();
    registered_.Join(PlayerUIList(), this);
    // The build text and riding button start hidden; Step turns them on when the player's state
    // calls for it.
    ShowOwner(build_mode_text.get(), false);
    if (engine::Object* b = riding_button.get()) b->SetActive(false);
    Show(true);
}

void PlayerUI::Start() {
    UIPanel::Start();
    // The mouse may outlive this display, so the handlers hold a tracked reference that turns null
    // instead of a bare pointer.
    engine::Ref<PlayerUI> self = this;
    // The mouse has to exist by now, as these handlers are added only here. A right click drops
    // the current selection before opening a menu; a long click leaves it alone.
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
        mouse->onRightClick.Add(this, [self](engine::Vec3 pos) {
            if (PlayerUI* ui = self.get()) {
                ui->CancelSelection();
                ui->OpenMenuUnderPointer(pos);
            }
        });
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
        mouse->onLongClick.Add(this, [self](engine::Vec3 pos) {
            if (PlayerUI* ui = self.get()) ui->OpenMenuUnderPointer(pos);
        });
}

void PlayerUI::OnDestroy() { registered_.Leave(); }

void PlayerUI::Update() {
    UIPanel::Update();
    Step(engine::Time::DeltaTime());
}

void PlayerUI::Step(float dt) {
    PlayerCharacter* player = GetPlayer();
    // The player may appear after the display, so the damage event is taken when it does.
    if (player && subscribed_.get() != player) {
        subscribed_ = player;
        if (PlayerCharacterCombat* combat = player->Combat()) {
            engine::Ref<PlayerUI> self = this;
            combat->onDamaged.Add(this, [self] {
                if (PlayerUI* ui = self.get()) ui->DoDamageFX();
            });
        }
        engine::Ref<PlayerCharacter> who = player;
        player->onOpenActionSelector.Add(this, [who](Selectable* select, Vec3 pos) {
            PlayerCharacter* p = who.get();
            if (ActionSelector* menu = p ? ActionSelector::Get(p->player_id) : nullptr)
                menu->Show(p, select, pos);
        });
    }

    if (engine::UiText* g = gold_value.get()) {
        // Without a player or save data the display shows 0.
        PlayerCharacterData* d = player ? player->Data() : nullptr;
        g->SetText(std::to_string(d ? d->gold : 0));
    }

    // The timer counts up from the -3 set by DoDamageFX, while flash_left_ counts down from 1.
    // After a flash at second 0, the effect hides at about second 1, and lasting harm can show it
    // again just after second 3.
    damage_fx_timer += dt;
    if (flash_left_ > 0) {
        flash_left_ -= dt;
        if (flash_left_ <= 0)
            if (UIPanel* fx = damage_fx.get()) fx->Hide(false);
    }

    ShowOwner(build_mode_text.get(), IsBuildMode());
    const TheCamera* cam = TheCamera::Get();
    ShowOwner(tps_cursor.get(), cam && cam->IsFreeRotation());

    const bool alive = player && !player->IsDead();
    // Draining health and cold damage share one timer, so if both apply in the same frame the
    // second call finds it back at -3 and does nothing.
    if (alive)
        if (PlayerCharacterAttribute* attributes = player->Attributes();
            attributes && attributes->IsDepletingHP())
            DoDamageFXInterval();
    if (alive)
        if (PlayerCharacterHeat* heat = PlayerCharacterHeat::Get(player_id)) {
            if (UIPanel* fx = cold_fx.get()) fx->SetVisible(heat->IsCold());
            if (heat->IsColdDamage()) DoDamageFXInterval();
        }

    if (PlayerControls* controls = PlayerControls::Get(player_id); controls && controls->IsPressCraft()) {
        // Menus close before the craft panel toggles. Unlike OnClickCraft, the key leaves the item
        // and character selections alone.
        HideMenus();
        ToggleCraftPanel();
    }

    UpdateBag(player);

    if (engine::Object* b = riding_button.get()) {
        const bool riding = player && player->IsRiding();
        if (b->ActiveSelf() != riding) b->SetActive(riding);
    }
}

void PlayerUI::UpdateBag(PlayerCharacter* player) {
    UIPanel* panel = bag_panel.get();
    if (!panel) return;
    auto* bags = dynamic_cast<BagPanel*>(panel);
    PlayerCharacterInventory* inv = player ? player->Inventory() : nullptr;
    // The chain ends in null when the player, inventory, bag or item data is missing, and all of
    // these cases count as wearing no bag.
    const InventoryItemData* bag = inv ? inv->GetBestEquippedBag() : nullptr;
    const ItemData* item = bag ? ItemData::Get(bag->item_id) : nullptr;
    if (item) {
        shown_bag_ = bag->uid;
        shown_bag_size_ = item->bag_size;
        // A BagPanel is told which bag to show and its size; any other kind of panel is merely
        // made visible.
        if (bags)
            bags->ShowBag(player, shown_bag_, shown_bag_size_);
        else
            panel->SetVisible(true);
    } else {
        shown_bag_.clear();
        shown_bag_size_ = 0;
        // HideBag is used only once a bag has been set; a BagPanel that has none yet is hidden
        // like a plain panel.
        if (bags && bags->IsInventorySet())
            bags->HideBag();
        else
            panel->SetVisible(false);
    }
}

void PlayerUI::ToggleCraftPanel() {
    if (UIPanel* p = craft_panel.get()) p->Toggle(false);
}

PlayerUI* PlayerUI::Get(int id) {
    return PlayerUIList().Find([&](PlayerUI* ui) { return ui->player_id == id; });
}

// Follows the first player's id, which need not belong to the first display in the registry.
PlayerUI* PlayerUI::GetFirst() {
    PlayerCharacter* first = PlayerCharacter::GetFirst();
    return first ? Get(first->player_id) : nullptr;
}

engine::Registry<PlayerUI>::Walk PlayerUI::GetAll() { return PlayerUIList().All(); }

void PlayerUI::ShowUI() {
    for (PlayerUI* ui : GetAll()) ui->Show(false);
}

void PlayerUI::HideUI() {
    for (PlayerUI* ui : GetAll()) ui->Hide(false);
}

bool PlayerUI::IsUIVisible() {
    // The first registered display answers for all, which fits ShowUI and HideUI switching them
    // together.
    PlayerUI* first = PlayerUIList().Find([](PlayerUI*) { return true; });
    return first && first->IsVisible();
}

PlayerCharacter* PlayerUI::GetPlayer() const { return PlayerCharacter::Get(player_id); }

bool PlayerUI::IsBuildMode() const {
    PlayerCharacter* p = GetPlayer();
    PlayerCharacterCraft* craft = p ? p->Crafting() : nullptr;
    return craft && craft->IsBuildMode();
}

// Clears this player's slot panels, then the character, then the menus, and raises the event last,
// so its listeners run after the built-in selections are gone. Other players' slot panels are
// skipped.
void PlayerUI::CancelSelection() {
    for (ItemSlotPanel* panel : ItemSlotPanel::GetAll())
        if (panel->GetPlayerID() == player_id) panel->CancelSelection();
    if (PlayerCharacter* p = GetPlayer()) p->CancelSelection();
    HideMenus();
    // The craft panels' selections join here with their panels.
    onCancelSelection();
}

void PlayerUI::HideMenus() {
    if (ActionSelector* menu = ActionSelector::Get(player_id)) menu->Hide(false);
    if (ActionSelectorUI* menu = ActionSelectorUI::Get(player_id)) menu->Hide(false);
}

void PlayerUI::OpenMenuUnderPointer(Vec3 pos) {
    PlayerCharacter* p = GetPlayer();
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    Selectable* select = mouse ? mouse->GetNearestRaycastList(pos) : nullptr;
    // An object without actions has nothing to list, and in build mode the press opens no menu.
    if (!p || !select || select->actions.empty() || IsBuildMode()) return;
    // Out of reach the player walks there first; using the object then opens its menu.
    if (!select->IsInUseRange(p)) {
        p->Interact(select, pos);
        return;
    }
    ActionSelector* menu = ActionSelector::Get(player_id);
    // The menu is placed at the object's own position, not at the clicked point.
    if (menu) menu->Show(p, select, select->GetTransform().Position());
}

void PlayerUI::OnClickCraft() {
    AdShow::AdInGame();
    // Cancelling comes before the toggle, so the onCancelSelection listeners have finished by the
    // time the craft panel opens or closes.
    CancelSelection();
    ToggleCraftPanel();
}

void PlayerUI::OnClickStopRide() {
    PlayerCharacter* p = GetPlayer();
    if (PlayerCharacterRide* ride = p ? p->Riding() : nullptr; ride && ride->IsRiding()) ride->StopRide();
}

void PlayerUI::DoDamageFX() {
    // Every flash restarts the wait, including one from a direct hit, so a hit at second 2 puts
    // off the next repeat until after second 5. The timer is set even when there is no effect
    // panel.
    damage_fx_timer = -3;
    UIPanel* fx = damage_fx.get();
    if (!fx) return;
    fx->Show(false);
    // Step hides the effect when this second runs out; another hit during it starts the second
    // afresh.
    flash_left_ = 1;
}

// For harm that goes on frame after frame: calls are dropped until the timer has climbed above 0.
// Single hits call DoDamageFX directly and skip this limit.
void PlayerUI::DoDamageFXInterval() {
    if (damage_fx_timer > 0) DoDamageFX();
}

}  // namespace Kestrow
