// libFuzzer target: a saved game from arbitrary bytes. Whatever the game accepts it must be
// able to write again, and that save must read back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto game = Kestrow::SaveFormat::Read(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!game) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::string again(Kestrow::SaveFormat::Write(*game));
    auto back = Kestrow::SaveFormat::Read(again, error);
    if (!back) __builtin_trap();
    if (std::string(Kestrow::SaveFormat::Write(*back)) != again) __builtin_trap();
    return 0;
}
