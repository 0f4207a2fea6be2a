// Writes a late-game save: kestrow-lategame OUT [SCALE]. SCALE (default 1) multiplies every
// count of the full-size world (100,000 drops, 2,000 constructions, 2,000 plants, 300 creatures
// and pets, 5,000 regrowth records, 1,000 storage inventories).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/late/LateGame.h"
#include "engine/core/Files.h"
#include "kestrow/save/SaveFormat.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: kestrow-lategame OUT [SCALE]\n");
        return 2;
    }
    double scale = argc > 2 ? std::atof(argv[2]) : 1.0;
    if (!(scale > 0 && scale <= 100)) {
        std::fprintf(stderr, "SCALE must be above 0 and at most 100\n");
        return 2;
    }
    Kestrow::late::Size n;
    for (int* c : {&n.drops, &n.constructions, &n.plants, &n.creatures, &n.regrowth, &n.storages})
        *c = static_cast<int>(*c * scale);
    std::string error =
        engine::files::WriteAtomic(argv[1], Kestrow::SaveFormat::Write(*Kestrow::late::Build(n)));
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
