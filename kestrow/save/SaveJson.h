#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace Kestrow {

class PlayerData;

// The saved game as readable JSON, for inspecting and repairing saves: every field in saved
// order, maps as objects in their saved order (int and enumeration keys as decimal text),
// floats in their shortest exact form ("NaN", "Infinity" and "-Infinity" as text), the
// date-time as ticks and kind.
class SaveJson {
public:
    static nlohmann::ordered_json ToJson(const PlayerData& data);
    // The game described by the JSON, or null with the path of the first bad field in error.
    static std::unique_ptr<PlayerData> FromJson(const nlohmann::ordered_json& json, std::string& error);
};

}  // namespace Kestrow
