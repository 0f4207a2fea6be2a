/*
 * Resolves which tuning record applies, falling back to one shared default-built record.
 */
#include "kestrow/data/GameData.h"

#include "kestrow/data/TheData.h"

namespace Kestrow {

const GameData& GameData::Get() {
    static const GameData defaults;
    TheData* d = TheData::Get();
    return d && d->data ? *d->data : defaults;
}

}  // namespace Kestrow
