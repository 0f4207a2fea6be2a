#pragma once
#include <vector>

#include "engine/core/Registry.h"
#include "kestrow/world/SObject.h"

namespace Kestrow {

class Buildable;
class CraftData;
class Selectable;

// Base of items, constructions, plants and characters in the world: the registry of every
// object made from a craftable record, and creation, counting and lookup by record whatever
// its kind.
class Craftable : public SObject {
public:
    const SData* GetData() const override;
    virtual const CraftData* GetCraftData() const = 0;

    void Awake() override;
    void OnDestroy() override;

    Selectable* GetSelectable() const;
    Buildable* GetBuildable() const;
    // Removes the object the way its kind is removed (an item as an item, else its selectable).
    void Destroy();

    static engine::Registry<Craftable>::Walk GetAll();
    static Craftable* GetNearest(engine::Vec3 pos, float range);
    // Objects of the record strictly within range; constructions count only once built.
    static int CountInRange(const CraftData* data, engine::Vec3 pos, float range);
    static std::vector<Craftable*> GetAllOf(const CraftData* data);
    // Makes a world object of the record's kind at pos; null when the record cannot be placed.
    static Craftable* Create(const CraftData* data, engine::Vec3 pos);
    // Answers the catalog's scene queries on craftable records.
    static void ConnectCatalog();

private:
    engine::Registry<Craftable>::Membership registered_;
};

}  // namespace Kestrow
