/*
 * Burns a fire pit's fuel over game time and keeps its flames, fuel model, selectable group, heat
 * and light in step with what is left. Start picks the starting fuel or the saved one, Update
 * turns frame time into game hours for Burn, and AddFuel tops the pit up. Changes to fuel_ are
 * followed by Refresh, which carries the state over to the other components. The fuel is saved
 * under the object's unique id.
 */
#include "kestrow/world/Firepit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/LightComponent.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/HeatSource.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/StationQuery.h"

namespace Kestrow {
namespace {
engine::Registry<Firepit>& FirepitList() {
    static engine::Registry<Firepit> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Firepit);

void Firepit::Reflect(engine::TypeBuilder& t) {
    t.Field("fire_group", &Firepit::fire_group)
        .Field("fire_fx", &Firepit::fire_fx)
        .Field("fuel_model", &Firepit::fuel_model)
        .Field("start_fuel", &Firepit::start_fuel)
        .Field("fuel_per_hour", &Firepit::fuel_per_hour)
        .Field("wood_add_fuel", &Firepit::wood_add_fuel)
        .Field("low_fuel", &Firepit::low_fuel);
}

void Firepit::Awake() {
    registered_.Join(FirepitList(), this);
    select_ = GetComponent<Selectable>();
    heat_ = GetComponent<HeatSource>();
    // Both stay hidden until Start knows the fuel and Refresh shows what applies.
    if (fire_fx) fire_fx->SetActive(false);
    if (fuel_model) fuel_model->SetActive(false);
}

void Firepit::Start() {
    if (select_) select_->RemoveGroup(fire_group);
    // Every fire pit in the world counts as built: a fresh one starts with its own fuel, and
    // the saved value, when there is one, wins.
    fuel_ = start_fuel;
    std::string key = FuelKey();
    if (PlayerData* pdata = PlayerData::Get(); pdata && !key.empty() && pdata->HasCustomFloat(key))
        fuel_ = pdata->GetCustomFloat(key);
    // A damaged value must not leave a pit that can never be lit again.
    if (!std::isfinite(fuel_) || fuel_ < 0) fuel_ = 0;
    is_on_ = fuel_ > 0;
    Refresh();
}

void Firepit::OnDestroy() { registered_.Leave(); }

void Firepit::Update() {
    // A pit still being placed keeps its fuel for when it stands.
    if (TheGame::IsGamePaused() || Buildable::IsPreview(GetObject())) return;
    TheGame* game = TheGame::Get();
    // Without a game the elapsed time is 0, so Burn uses no fuel and merely refreshes.
    Burn((game ? game->GetGameTimeSpeedPerSec() : 0.0f) * engine::Time::DeltaTime());
}

void Firepit::Burn(float game_hours) {
    if (is_on_ && game_hours > 0) {
        // With fuel_per_hour 2, a quarter of a game hour burns 0.5. The floor at 0 lets the pit go
        // out exactly when the fuel is spent.
        fuel_ = std::max(fuel_ - fuel_per_hour * game_hours, 0.0f);
        SaveFuel();
    }
    is_on_ = fuel_ > 0;
    Refresh();
}

// A negative value takes fuel away, down to zero. Adding fuel to a cold pit lights it at once,
// since being lit simply means having fuel.
void Firepit::AddFuel(float value) {
    if (!std::isfinite(value)) return;
    fuel_ = std::max(fuel_ + value, 0.0f);
    is_on_ = fuel_ > 0;
    SaveFuel();
    Refresh();
}

void Firepit::Refresh() {
    // Runs every unpaused frame, so the active state is compared first and set only on a change.
    if (fire_fx && fire_fx->ActiveSelf() != is_on_) fire_fx->SetActive(is_on_);
    if (fuel_model && fuel_model->ActiveSelf() != (fuel_ > 0)) fuel_model->SetActive(fuel_ > 0);
    if (select_) {
        if (is_on_)
            select_->AddGroup(fire_group);
        else
            select_->RemoveGroup(fire_group);
    }
    if (heat_ && heat_->Enabled() != is_on_) heat_->SetEnabled(is_on_);
    // About to burn out: the flames' light sinks and dances.
    if (engine::Object* fx = fire_fx.get())
        if (auto* light = fx->GetComponentInChildren<engine::LightComponent>(true)) {
            // A negative value means the light's own settings are not yet recorded. They are taken
            // once, before the first write below; reading them again each frame would dim an
            // already dimmed light.
            if (light_intensity_ < 0) {
                light_intensity_ = light->intensity;
                light_flicker_ = light->flicker;
            }
            // k is the share of low_fuel still left. When low, with low_fuel 2 and fuel 1, k is
            // 0.5 and the light drops to 0.725 of its normal strength; near empty it approaches
            // 0.45. The 0.01 floor prevents a division by zero.
            const float k = IsLow() ? std::clamp(fuel_ / std::max(low_fuel, 0.01f), 0.0f, 1.0f) : 1.0f;
            light->intensity = light_intensity_ * (0.45f + 0.55f * k);
            light->flicker = IsLow() ? std::max(light_flicker_, 0.75f) : light_flicker_;
        }
}

// An empty result means the pit has no id, and both loading and saving then skip it.
std::string Firepit::FuelKey() const {
    std::string uid = UniqueID::IdOf(GetObject());
    return uid.empty() ? std::string() : uid + "_fire";
}

void Firepit::SaveFuel() {
    std::string key = FuelKey();
    if (PlayerData* pdata = PlayerData::Get(); pdata && !key.empty()) pdata->SetCustomFloat(key, fuel_);
}

Firepit* Firepit::GetNearest(const engine::Vec3& pos, float range) {
    return NearestIn(FirepitList(), pos, range);
}
engine::Registry<Firepit>::Walk Firepit::GetAll() { return FirepitList().All(); }

}  // namespace Kestrow
