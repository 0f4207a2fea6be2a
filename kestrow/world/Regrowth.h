#pragma once

namespace Kestrow {

struct RegrowthData;

// Stand-in for regrowth until plants land: a pending record grows back as a new object of its
// record (after its chance roll), where it stood.
struct Regrowth {
    static void SpawnRegrowth(const RegrowthData& data);
};

}  // namespace Kestrow
