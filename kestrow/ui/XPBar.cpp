/*
 * Each Update reads one track's level and experience from the player and pushes them to a progress
 * bar and a text, keeping no copy in between. Awake resolves the links to the enclosing PlayerUI
 * and the bar that Update then uses. Without a player or attributes it returns early, so the last
 * values stay displayed.
 */
#include "kestrow/ui/XPBar.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiText.h"
#include "kestrow/data/LevelData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/ui/HudTexts.h"
#include "kestrow/ui/PlayerUI.h"
#include "kestrow/ui/ProgressBar.h"

namespace Kestrow {
namespace {
// The record of exactly that level; GetLevel answers the highest one for a level beyond it.
const LevelData* Exactly(const std::string& id, int level) {
    const LevelData* d = LevelData::GetLevel(id, level);
    return d && d->level == level ? d : nullptr;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(XPBar);

void XPBar::Reflect(engine::TypeBuilder& t) {
    t.Field("level_id", &XPBar::level_id).Field("level_txt", &XPBar::level_txt);
}

void XPBar::Awake() {
    parent_ui = GetObject()->GetComponentInParent<PlayerUI>();
    bar = GetComponent<ProgressBar>();
}

PlayerCharacter* XPBar::GetPlayer() const {
    // An enclosing PlayerUI has the final say, even when it answers null.
    if (const PlayerUI* ui = parent_ui.get()) return ui->GetPlayer();
    return PlayerCharacter::GetFirst();
}

void XPBar::Update() {
    PlayerCharacter* p = GetPlayer();
    PlayerCharacterAttribute* a = p ? p->Attributes() : nullptr;
    if (!a) return;
    const int level = a->GetLevel(level_id);
    const int xp = a->GetXP(level_id);
    if (ProgressBar* b = bar.get()) {
        const LevelData* current = Exactly(level_id, level);
        const LevelData* next = Exactly(level_id, level + 1);
        // With 300 and 500 required and 350 xp, the bar runs from 300 to 500. The min and max keep
        // xp inside the range when it disagrees with the level.
        b->SetMin(current ? std::min(xp, current->xp_required) : 0);
        // Without a next level the maximum is xp itself, so the value sits at the top.
        b->SetMax(next ? std::max(xp, next->xp_required) : xp);
        b->SetValue(xp);
    }
    if (engine::UiText* t = level_txt.get()) SetNumberText(*t, "hud.level", level, "Level {n}", "等级 {n}");
}

}  // namespace Kestrow
