// libFuzzer target: a saved game from arbitrary bytes. Whatever the game accepts it must be
// able to write again, and that save must read back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "kestrow/data/WorldBounds.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto game = Kestrow::SaveFormat::Read(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!game) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // The checks the game makes before it builds a saved record take any value read.
    size_t seen = 0;
    for (const auto& [uid, rec] : game->built_constructions)
        if (rec)
            seen += Kestrow::WorldBounds::Contains(rec->pos) + Kestrow::WorldBounds::IsRotation(rec->rot) +
                    Kestrow::WorldBounds::Text(rec->pos).size();
    if (seen == SIZE_MAX) __builtin_trap();
    std::string again(Kestrow::SaveFormat::Write(*game));
    auto back = Kestrow::SaveFormat::Read(again, error);
    if (!back) __builtin_trap();
    if (std::string(Kestrow::SaveFormat::Write(*back)) != again) __builtin_trap();
    return 0;
}
