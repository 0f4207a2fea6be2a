// libFuzzer target: the settings store opened on an arbitrary file. Whatever it keeps it must
// write and read back unchanged; a file it refuses is set aside, never lost.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace {

std::string Dir() {
    static std::string dir = [] {
        // Memory-backed when there is one: every run writes and flushes the file twice.
        for (std::string base : {"/dev/shm", "/tmp"}) {
            std::string tmpl = base + "/kestrow-settings-fuzz-XXXXXX";
            if (::mkdtemp(tmpl.data())) return tmpl;
        }
        return std::string("/tmp");
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    std::string path = Dir() + "/settings.json";
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!engine::files::WriteAtomic(path, bytes).empty()) return 0;
    engine::Settings::Open(path);
    if (!engine::files::Exists(path)) {
        // Refused: the file went aside with its bytes whole, the store is empty.
        auto aside = engine::files::ReadAll(path + ".damaged");
        if (!aside || *aside != bytes) __builtin_trap();
        engine::files::Remove(path + ".damaged");
        if (engine::Settings::HasKey("") || engine::Settings::Dirty()) __builtin_trap();
        engine::Log::Clear();
        return 0;
    }
    // Kept: what it holds survives a write and a read unchanged.
    engine::Settings::SetString("fuzz.probe", "kept");
    if (!engine::Settings::Save()) __builtin_trap();
    auto first = engine::files::ReadAll(path);
    engine::Settings::Open(path);
    if (!engine::files::Exists(path) || engine::Settings::GetString("fuzz.probe") != "kept") __builtin_trap();
    if (!engine::Settings::Save()) __builtin_trap();
    auto second = engine::files::ReadAll(path);
    if (!first || !second || *first != *second) __builtin_trap();
    engine::Settings::Open("");
    engine::Log::Clear();
    return 0;
}
