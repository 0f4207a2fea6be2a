/*
 * Finds tips by scanning the catalog store's list: the first matching id wins, an unknown one
 * gives null.
 */
#include "kestrow/data/HintData.h"

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {

std::vector<const HintData*> HintData::GetAll() { return CatalogStore::GetHints(); }

const HintData* HintData::Get(const std::string& id) {
    for (const HintData* h : GetAll())
        if (h->id == id) return h;
    return nullptr;
}

}  // namespace Kestrow
