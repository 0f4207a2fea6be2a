/*
 * Filters the catalog records of a folder down to characters, keeps them in one shared list in
 * record order, and finds them there by id.
 */
#include "kestrow/data/CharacterData.h"

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {
namespace {
std::vector<const CharacterData*>& CharacterDataRegistry() {
    static std::vector<const CharacterData*> list;
    return list;
}
}  // namespace

void CharacterData::Load(const std::string& folder) {
    CharacterDataRegistry().clear();
    for (const DataAsset* r : CatalogStore::Records(folder))
        if (auto* d = dynamic_cast<const CharacterData*>(r)) CharacterDataRegistry().push_back(d);
}

const CharacterData* CharacterData::Get(std::string_view character_id) {
    for (const CharacterData* d : CharacterDataRegistry())
        if (d->id == character_id) return d;
    return nullptr;
}

// Returns the live list by reference, so a later Load changes what the caller holds.
const std::vector<const CharacterData*>& CharacterData::GetAll() { return CharacterDataRegistry(); }

}  // namespace Kestrow
