/*
 * Chooses and shows one-time tips by polling the player's state. OnEndFrame first brings the tip
 * state in line with the current saved game, then runs Check at a fixed interval. Check gathers
 * tips whose condition holds into due_, and ShowNow moves one at a time from there to the screen
 * and into shown_. Conditions that are states are tested in Holds, while events such as a new item
 * or a loss of health are found in Check by comparing with what the last check saw. A rise in
 * revision_ is what causes the state to be written to the save.
 */
#include "kestrow/game/Hints.h"

#include <algorithm>

#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/HintData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/CraftPanel.h"
#include "kestrow/ui/HintPanel.h"
#include "kestrow/ui/MapPanel.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/world/AnimalWild.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/HeatSource.h"

namespace Kestrow {
namespace {

// Gives the attribute as a share of its maximum. A missing attribute, or a maximum of zero, counts
// as full (1), so it cannot set off a tip for a low value.
float HintsFraction(PlayerCharacter& p, AttributeType type) {
    PlayerCharacterAttribute* a = p.Attributes();
    if (!a || !a->HasAttribute(type)) return 1;
    float max = a->GetAttributeMax(type);
    return max > 0 ? a->GetAttributeValue(type) / max : 1;
}

bool HintsHostileNear(const Vec3& pos, float range) {
    for (Character* c : Character::GetAll()) {
        if (!c->GetObject() || c->IsDead()) continue;
        auto* wild = c->GetObject()->GetComponent<AnimalWild>();
        if (!wild || (wild->behavior != AnimalBehavior::Aggressive &&
                      wild->behavior != AnimalBehavior::VeryAggressive))
            continue;
        if (glm::distance(c->GetObject()->GetTransform().Position(), pos) < range) return true;
    }
    return false;
}

}  // namespace

Hints& Hints::Get() {
    static Hints instance;
    return instance;
}

void Hints::Install() {
    Hints& h = Get();
    // Removing before adding keeps a repeated Install from registering the system twice.
    engine::World::RemoveSystem(&h);
    engine::World::AddSystem(&h);
}

bool Hints::Enabled() { return engine::Settings::GetInt(kEnabledKey, 1) != 0; }

bool Hints::PanelInUse() const {
    TheUI* ui = TheUI::Get();
    if (ui && ui->IsBlockingPanelOpened()) return true;
    if (MapPanel::IsOpen()) return true;
    for (CraftPanel* c : CraftPanel::GetAll())
        if (c->IsVisible()) return true;
    return false;
}

bool Hints::Holds(const HintData& h, PlayerCharacter& p) {
    Vec3 pos = p.GetPosition();
    switch (h.condition) {
        case HintCondition::CanCraft: {
            const CraftData* craft = CraftData::Get(h.target);
            PlayerCharacterCraft* c = p.Crafting();
            // A player who has already held the target item needs no tip on crafting it.
            if (!craft || !c || held_.count(h.target)) return false;
            return c->CanCraft(craft, false, true);
        }
        case HintCondition::DuskWithoutFire: {
            const PlayerData* d = PlayerData::Get();
            // The span is half open: 17.5 counts as dusk and 21 no longer does.
            if (!d || d->day_time < 17.5f || d->day_time >= 21) return false;
            for (HeatSource* s : HeatSource::GetAll())
                if (s->Reaches(pos)) return false;
            return true;
        }
        case HintCondition::LowAttribute: {
            // A target that names no attribute parses to nothing, and the tip then never holds.
            auto type = ParseEnum<AttributeType>(h.target);
            return type && HintsFraction(p, *type) < h.value;
        }
        case HintCondition::FullInventory: {
            // The bar the player sees: a bag's room does not make it feel less full.
            InventoryData* inv = p.GetInventory();
            return inv && !inv->HasEmptySlot();
        }
        case HintCondition::ColdNight: {
            TheGame* g = TheGame::Get();
            return g && g->IsNight() && HintsFraction(p, AttributeType::Heat) < h.value;
        }
        case HintCondition::NewItem:
            return false;  // raised by the inventory scan
        case HintCondition::Attacked:
            return false;  // raised by the health watch
        case HintCondition::Death:
            return p.IsDead();
    }
    return false;
}

// Conditions are gathered even while tips are disabled, a tip is up or a panel is open; those
// cases stop only the showing. An event seen during that time therefore waits in due_ instead of
// being lost.
void Hints::Check() {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    if (!p || !TheGame::Get()) return;
    std::vector<const HintData*> all = HintData::GetAll();
    // Skipping ids already in shown_ or due_ keeps each tip in the queue at most once.
    auto due = [&](HintCondition kind) {
        for (const HintData* h : all)
            if (h->condition == kind && !shown_.count(h->id) &&
                std::find(due_.begin(), due_.end(), h->id) == due_.end())
                due_.push_back(h->id);
    };
    // What the player holds now: the first sight of an item he never had raises its tip.
    if (InventoryData* inv = p->GetInventory()) {
        bool fresh = false;
        // The insert doubles as the test: its second value is true only for an id not yet in
        // held_. Each such id raises revision_, so the longer list gets saved.
        for (const auto& [slot, e] : inv->items)
            if (e && !e->item_id.empty() && held_.insert(e->item_id).second) {
                fresh = true;
                revision_++;
            }
        // The first scan of a fresh game only fills held_, so the starting items do not raise the
        // tip.
        if (fresh && saw_inventory_) due(HintCondition::NewItem);
        saw_inventory_ = true;
    }
    float health = HintsFraction(*p, AttributeType::Health);
    // A negative last_health_ means there is nothing to compare with yet. The small margin ignores
    // float noise: a fall from 0.80 to 0.75 between checks counts, one of 0.00005 does not.
    if (last_health_ >= 0 && health < last_health_ - 1e-4f && HintsHostileNear(p->GetPosition(), 6))
        due(HintCondition::Attacked);
    last_health_ = health;
    for (const HintData* h : all)
        if (!shown_.count(h->id) && std::find(due_.begin(), due_.end(), h->id) == due_.end() && Holds(*h, *p))
            due_.push_back(h->id);
    if (!Enabled() || !current_.empty() || due_.empty() || PanelInUse()) return;
    // The most urgent due tip goes first; the others wait their turn.
    auto best = std::max_element(due_.begin(), due_.end(), [](const std::string& a, const std::string& b) {
        const HintData *ha = HintData::Get(a), *hb = HintData::Get(b);
        return (ha ? ha->priority : 0) < (hb ? hb->priority : 0);
    });
    const HintData* h = HintData::Get(*best);
    due_.erase(best);
    // An id whose record no longer exists has left the queue by now and is dropped.
    if (h) ShowNow(*h);
}

void Hints::ShowNow(const HintData& h) {
    // When the panel refuses the text nothing is recorded, so the tip is not marked as shown and
    // can fall due again.
    if (!HintPanel::ShowText(h.text)) return;
    current_ = h.id;
    shown_.insert(h.id);
    revision_++;
}

void Hints::Dismiss() {
    current_.clear();
    HintPanel::HideText();
}

nlohmann::json Hints::ToJson() const {
    return {{"shown", std::vector<std::string>(shown_.begin(), shown_.end())},
            {"held", std::vector<std::string>(held_.begin(), held_.end())}};
}

void Hints::FromJson(const nlohmann::json& j) {
    Clear();
    if (!j.is_object()) return;
    for (const char* key : {"shown", "held"}) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_array()) continue;
        for (const auto& v : *it)
            if (v.is_string()) (std::string(key) == "shown" ? shown_ : held_).insert(v.get<std::string>());
    }
    // Saved items prove that an earlier scan took place, so the next unknown item raises the tip
    // at once.
    saw_inventory_ = !held_.empty();
}

void Hints::Clear() {
    shown_.clear();
    held_.clear();
    due_.clear();
    current_.clear();
    // Forgetting the old health keeps a switch of saved games from looking like an attack.
    last_health_ = -1;
    saw_inventory_ = false;
    timer_ = 0;
}

// Loading comes before the write check and returns at once; otherwise the tips of the previous
// game could be written into the one just opened.
void Hints::FollowSavedGame() {
    if (watch_.Changed()) {
        const nlohmann::json* j =
            CompanionWatch::Current() ? CompanionWatch::Current()->Find("hints") : nullptr;
        if (j)
            FromJson(*j);
        else
            Clear();
        // Marks what was just read as already stored, so it is not written straight back.
        stored_ = revision_;
        return;
    }
    if (revision_ == stored_) return;
    if (SaveCompanion* c = CompanionWatch::Current()) c->Set("hints", ToJson());
    stored_ = revision_;
}

void Hints::OnEndFrame() {
    FollowSavedGame();
    if (!current_.empty() && !HintPanel::IsShowing()) current_.clear();  // dismissed or timed out
    // Unscaled time keeps the checks running when game time is slowed or stopped.
    timer_ += engine::Time::UnscaledDeltaTime();
    if (timer_ < kCheckSeconds) return;
    timer_ = 0;
    Check();
}

}  // namespace Kestrow
