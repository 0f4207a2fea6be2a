#pragma once
#include <vector>

#include "engine/core/Registry.h"
#include "kestrow/world/SObject.h"

namespace Kestrow {

class CraftData;

// Base of items, constructions, plants and characters in the world: the registry of every
// object made from a craftable record. Stand-in for the full craftable until it lands: no
// build mode, only the registry and creation by record kind.
class Craftable : public SObject {
public:
    const SData* GetData() const override;
    virtual const CraftData* GetCraftData() const = 0;

    void Awake() override;
    void OnDestroy() override;

    static engine::Registry<Craftable>::Walk GetAll();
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
