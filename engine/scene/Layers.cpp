/*
 * Keeps one process-wide table of 32 layer names and turns names into indices and bit masks.
 * Lookups scan the table, so a name given through SetName counts from the next call on.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, 32>& LayersNames() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
    auto& n = LayersNames();
    // An empty name is refused because it would match the first unnamed slot, 3 at the start. With
    // duplicate names the lowest index wins.
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && n[static_cast<size_t>(i)] == name) return i;
    return -1;
}
const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    return layer >= 0 && layer < 32 ? LayersNames()[static_cast<size_t>(layer)] : empty;
}
void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) LayersNames()[static_cast<size_t>(layer)] = name;
}
// "Default" and "Water" give 1 | 16 = 17; unknown names add no bit.
uint32_t Layers::GetMask(std::initializer_list<const char*> names) {
    uint32_t m = 0;
    for (const char* n : names) {
        int l = NameToLayer(n);
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace engine
