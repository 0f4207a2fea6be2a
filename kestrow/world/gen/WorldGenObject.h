#pragma once
#include <cstdint>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace Kestrow {

// How a generated object relates to its zone's sides. Values are stored in content.
enum class WorldGenObjectType : int32_t { Default = 0, AvoidEdge = 10, NearEdge = 12 };

// Placement rules a template gives the world generator: its clearances and edge rule.
class WorldGenObject : public engine::Component {
public:
    float size = 1;        // clearance from any other placed object
    float size_group = 1;  // clearance from objects of the same group
    WorldGenObjectType type = WorldGenObjectType::Default;
    float edge_dist = 0;

    static void Reflect(engine::TypeBuilder& t);
};

enum class WorldGeneratorMode : int32_t { Editor = 0, Runtime = 10 };

}  // namespace Kestrow

namespace engine {
template <>
struct EnumNames<Kestrow::WorldGenObjectType> {
    static constexpr std::pair<Kestrow::WorldGenObjectType, const char*> values[] = {
        {Kestrow::WorldGenObjectType::Default, "Default"},
        {Kestrow::WorldGenObjectType::AvoidEdge, "AvoidEdge"},
        {Kestrow::WorldGenObjectType::NearEdge, "NearEdge"}};
};
template <>
struct EnumNames<Kestrow::WorldGeneratorMode> {
    static constexpr std::pair<Kestrow::WorldGeneratorMode, const char*> values[] = {
        {Kestrow::WorldGeneratorMode::Editor, "Editor"}, {Kestrow::WorldGeneratorMode::Runtime, "Runtime"}};
};
}  // namespace engine
