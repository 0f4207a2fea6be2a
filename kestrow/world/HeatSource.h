#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// Something that warms the player within its range (a lit fire pit). Enabled sources are also
// kept in a grid of the x-z plane, each binned into every cell its range reaches, so the
// sources around a point are one cell's list.
class HeatSource : public engine::Component {
public:
    float heat = 50;
    float heat_weight = 1;
    float heat_range = 5;

    // The sums the player's heat blends over: heat × weight and weight.
    struct Blend {
        float sum = 0;
        float weight = 0;
        int count = 0;
        bool operator==(const Blend&) const = default;
    };

    ~HeatSource() override;
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static engine::Registry<HeatSource>::Walk GetAll();
    // The enabled source nearest to pos and strictly closer than range; ties keep the first.
    static HeatSource* GetNearest(const engine::Vec3& pos, float range);
    // Every enabled source strictly closer to pos than its own range, summed in registry
    // order through the grid; BlendByScan walks every source and answers the same.
    static Blend BlendAt(const engine::Vec3& pos);
    static Blend BlendByScan(const engine::Vec3& pos);
    // Bins a source again at once (a static source after its range changed).
    void Rebin();

    bool Reaches(const engine::Vec3& pos) const;
    uint64_t Order() const { return order_; }

private:
    friend class HeatSourceGrid;
    engine::Registry<HeatSource>::Membership registered_;
    uint64_t order_ = 0;  // join order, so grid sums add up as the registry walk does
    int slot_ = -1;       // place in the grid, -1 when not binned
};

}  // namespace Kestrow
