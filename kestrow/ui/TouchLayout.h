#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace Kestrow {

// Where the player wants each on-screen control: an offset from where the HUD lays it out
// (canvas units, so it stays at the same place relative to its anchor on any screen), a
// scale, hidden and opacity. Named layouts are device settings, shared by every save.
struct ControlPlace {
    float x = 0, y = 0;
    float scale = 1;
    bool hidden = false;
    float opacity = 1;
    bool operator==(const ControlPlace&) const = default;
};

using TouchLayoutMap = std::map<std::string, ControlPlace>;  // control id -> place; absent = default

class TouchLayout {
public:
    static constexpr const char* kSettingsKey = "TouchLayouts";
    static constexpr const char* kDefaultName = "Default";
    static constexpr const char* kTextPrefix = "KL1:";
    static constexpr float kMinScale = 0.5f, kMaxScale = 2.5f;
    static constexpr float kMinOpacity = 0.2f;
    static constexpr float kMaxOffset = 2000;

    // The controls a layout places, in the order the editor lists them.
    static const std::vector<std::string>& Controls();
    static bool IsControl(const std::string& id);

    static std::vector<std::string> Names();
    static std::string Current();
    static std::optional<TouchLayoutMap> Find(const std::string& name);
    static TouchLayoutMap CurrentLayout();

    // Each returns "" on success or why it refused; a refusal changes nothing.
    static std::string Save(const std::string& name, const TouchLayoutMap& layout);
    static std::string Use(const std::string& name);
    static std::string Remove(const std::string& name);

    // A short versioned text ("KL1:" + base64 of compact JSON) and its strict reader.
    static std::string Export(const TouchLayoutMap& layout);
    static std::optional<TouchLayoutMap> Import(const std::string& text, std::string& error);

    // Places the HUD by the current layout (or the one given). Refuses a layout where a
    // control leaves the screen or lies on another, naming it in `offender`, and then puts
    // the HUD back as it was.
    static std::string Apply(const TouchLayoutMap& layout, std::string* offender = nullptr);
    // The HUD keeps the shown layout from then on (called when the HUD starts).
    static void Attach();
    // What the HUD shows: the layout being edited, else the current one.
    static TouchLayoutMap Shown();
    // Edits a draft over the current layout, checked and shown at once; SaveDraft stores it
    // under a name and makes it current, Discard drops it. Unchecked edits are for a control
    // still under the finger.
    static std::string Edit(const TouchLayoutMap& layout, std::string* offender = nullptr, bool check = true);
    static bool Editing();
    static void Discard();
    static std::string SaveDraft(const std::string& name);
    // Screen rectangle (min x, min y, max x, max y) of each control the HUD has now.
    static nlohmann::json Describe();
    // The screen rectangle of one control; false when the HUD has none now.
    static bool ScreenBox(const std::string& id, engine::Vec2& min, engine::Vec2& max);
    // While editing, hidden controls show faintly so they can be picked and shown again.
    static void SetShowHidden(bool show);
    static bool ShowHidden();

    static nlohmann::json ToJson(const TouchLayoutMap& layout);
    static std::optional<TouchLayoutMap> FromJson(const nlohmann::json& j, std::string& error);
};

}  // namespace Kestrow
