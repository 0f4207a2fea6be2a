#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Layer names 0..31, as masks elsewhere use them.
class Layers {
public:
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, const std::string& name);
    static uint32_t GetMask(std::initializer_list<const char*> names);
};

}  // namespace engine
