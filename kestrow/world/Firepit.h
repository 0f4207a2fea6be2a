#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class GroupData;
class HeatSource;
class Selectable;

// A fire that burns fuel by game hours. While lit it shows its flames, warms through the
// HeatSource beside it and gives its selectable the fire group, so cooking and recipes that
// need a fire find it.
class Firepit : public engine::Component {
public:
    const GroupData* fire_group = nullptr;
    engine::Ref<engine::Object> fire_fx;
    engine::Ref<engine::Object> fuel_model;
    float start_fuel = 10;  // game hours of burning at 1 per hour
    float fuel_per_hour = 1;
    float wood_add_fuel = 2;  // fuel one item gives
    float low_fuel = 1;       // hours left under which the fire gutters and its tooltip warns

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void AddFuel(float value);
    bool IsOn() const { return is_on_; }
    float GetFuel() const { return fuel_; }
    // Lit, with less than low_fuel hours left.
    bool IsLow() const { return is_on_ && fuel_ < low_fuel; }
    // Burns for that many game hours and refreshes what shows (what Update runs).
    void Burn(float game_hours);

    static Firepit* GetNearest(const engine::Vec3& pos, float range);
    static engine::Registry<Firepit>::Walk GetAll();

private:
    std::string FuelKey() const;
    void SaveFuel();
    void Refresh();

    bool is_on_ = false;
    float fuel_ = 0;
    float light_intensity_ = -1, light_flicker_ = 0;  // the light as authored, before guttering
    engine::Ref<Selectable> select_;
    engine::Ref<HeatSource> heat_;
    engine::Registry<Firepit>::Membership registered_;
};

}  // namespace Kestrow
