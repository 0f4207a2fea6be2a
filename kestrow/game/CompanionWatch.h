#pragma once
#include <cstdint>

#include "kestrow/save/PlayerData.h"

namespace Kestrow {

// Follows which saved game is current, for state kept in its companion file: Changed() is true
// once after each load or new game, when the owner reads its section back.
class CompanionWatch {
public:
    bool Changed() {
        uint64_t g = PlayerData::Generation();
        if (g == seen_) return false;
        seen_ = g;
        return true;
    }
    static SaveCompanion* Current() {
        PlayerData* d = PlayerData::Get();
        return d ? &d->companion : nullptr;
    }

private:
    uint64_t seen_ = ~uint64_t{0};
};

}  // namespace Kestrow
