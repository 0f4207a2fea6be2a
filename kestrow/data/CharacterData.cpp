#include "kestrow/data/CharacterData.h"

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {
namespace {
std::vector<const CharacterData*>& Registry() {
    static std::vector<const CharacterData*> list;
    return list;
}
}  // namespace

void CharacterData::Load(const std::string& folder) {
    Registry().clear();
    for (const DataAsset* r : CatalogStore::Records(folder))
        if (auto* d = dynamic_cast<const CharacterData*>(r)) Registry().push_back(d);
}

const CharacterData* CharacterData::Get(std::string_view character_id) {
    for (const CharacterData* d : Registry())
        if (d->id == character_id) return d;
    return nullptr;
}

const std::vector<const CharacterData*>& CharacterData::GetAll() { return Registry(); }

}  // namespace Kestrow
