#pragma once
#include <memory>
#include <string>
#include <string_view>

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
    // The text `kestrow-save dump` prints: ToJson indented by two spaces, with a final newline.
    static std::string DumpText(const PlayerData& data);
    // Reads JSON text keeping every object's keys in their order, in time linear in the text
    // (the ordered parser of the library is quadratic in an object's keys). Discarded, with
    // why in error, for text that is not JSON.
    static nlohmann::ordered_json Parse(std::string_view text, std::string& error);
    // The game described by the JSON, or null with the path of the first bad field in error.
    static std::unique_ptr<PlayerData> FromJson(const nlohmann::ordered_json& json, std::string& error);
};

}  // namespace Kestrow
