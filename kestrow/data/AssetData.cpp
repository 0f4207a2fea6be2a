/*
 * Returns the loaded asset record, else a static one that outlives the call.
 */
#include "kestrow/data/AssetData.h"

#include "kestrow/data/TheData.h"

namespace Kestrow {

const AssetData& AssetData::Get() {
    static const AssetData empty;
    TheData* d = TheData::Get();
    return d && d->assets ? *d->assets : empty;
}

}  // namespace Kestrow
