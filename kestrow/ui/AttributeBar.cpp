/*
 * Keeps a progress bar in step with one attribute of a player. Awake looks up the PlayerUI and the
 * ProgressBar once, and Update then copies maximum and value into the bar every frame. Video is a
 * separate path, bound by name in the UI method table.
 */
#include "kestrow/ui/AttributeBar.h"

#include <cmath>

#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/game/AdShow.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/ui/PlayerUI.h"
#include "kestrow/ui/ProgressBar.h"

namespace Kestrow {
namespace {
const bool kAttributeBarMethods = [] {
    engine::UiMethods::Add<AttributeBar>("AttributeBar", "Video", &AttributeBar::Video);
    return true;
}();

// In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int Rounded(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

KESTROW_REGISTER_COMPONENT(AttributeBar);

void AttributeBar::Reflect(engine::TypeBuilder& t) { t.Field("attribute", &AttributeBar::attribute); }

void AttributeBar::Awake() {
    parent_ui = GetObject()->GetComponentInParent<PlayerUI>();
    bar = GetComponent<ProgressBar>();
}

PlayerCharacter* AttributeBar::GetPlayer() const {
    // A PlayerUI that is found decides alone: if it has no player, null is returned and the first
    // player is not tried.
    if (const PlayerUI* ui = parent_ui.get()) return ui->GetPlayer();
    return PlayerCharacter::GetFirst();
}

void AttributeBar::Update() {
    PlayerCharacter* p = GetPlayer();
    PlayerCharacterAttribute* a = p ? p->Attributes() : nullptr;
    ProgressBar* b = bar.get();
    if (!a || !b) return;
    b->SetMax(Rounded(a->GetAttributeMax(attribute)));
    b->SetValue(Rounded(a->GetAttributeValue(attribute)));
}

void AttributeBar::Video(const std::string& Videoint) {
    if (!engine::Object::FindObjectOfType<PlayerCharacterAttribute>()) return;
    AdShow::AdInGamePause();
    engine::Settings::SetString("AddAttribute1", Videoint);
    AdShow::ShowPanel("AdMsgPanel");
}

}  // namespace Kestrow
