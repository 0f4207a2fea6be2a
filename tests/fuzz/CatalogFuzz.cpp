// libFuzzer target: catalog records read from an arbitrary content file. A malformed file
// is reported as problems, never a crash; what is kept links without dangling references.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "kestrow/data/CatalogReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    std::string text(reinterpret_cast<const char*>(data), size);
    // Split in two at the first form feed so records may refer across files.
    size_t cut = text.find('\f');
    std::vector<std::pair<std::string, std::string>> files{{"a.json", text.substr(0, cut)}};
    if (cut != std::string::npos) files.emplace_back("b.json", text.substr(cut + 1));
    Kestrow::CatalogContents contents = Kestrow::CatalogReader::Read(files);
    for (const auto& record : contents.records)
        if (!record) __builtin_trap();
    engine::Log::Clear();
    return 0;
}
