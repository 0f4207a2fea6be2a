// The "layout" op: the touch layouts as the editor sees them.
#include <cmath>
#include "engine/console/Console.h"

#include "kestrow/ui/TouchLayout.h"

namespace Kestrow {
namespace {

using Json = engine::Console::Json;

// Null counts as absent. An absent value throws when required and otherwise reads as "", which the
// callers take as not given; an explicit "" passes even when required, so the call that receives
// it has to judge it.
std::string TouchLayoutConsoleString(const Json& args, const char* name, bool required) {
    auto it = args.find(name);
    if (it == args.end() || it->is_null()) {
        if (required) throw engine::ConsoleError(std::string("layout needs \"") + name + "\"");
        return "";
    }
    if (!it->is_string()) throw engine::ConsoleError(std::string("\"") + name + "\" is a string");
    return it->get<std::string>();
}

// Out-of-range numbers are refused, not clamped: a scale of 3 throws because the limit is 2.5. The
// fallback is returned as it is, without the range check.
float TouchLayoutConsoleNumber(const Json& args, const char* name, float fallback, float lo, float hi) {
    auto it = args.find(name);
    if (it == args.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw engine::ConsoleError(std::string("\"") + name + "\" is a number");
    const float v = it->get<float>();
    if (v < lo || v > hi)
        throw engine::ConsoleError(std::string("\"") + name + "\" is between " + std::to_string(lo) +
                                   " and " + std::to_string(hi));
    return v;
}

// The answer to "list" and also to a successful "move", so the caller gets the controls' new
// rectangles at once. Each text comes from the layout found under that name, not from the draft; a
// name that finds nothing exports as an empty map.
Json TouchLayoutConsoleList() {
    Json layouts = Json::array();
    const std::string current = TouchLayout::Current();
    for (const std::string& name : TouchLayout::Names())
        layouts.push_back(
            {{"name", name},
             {"current", name == current},
             {"text", TouchLayout::Export(TouchLayout::Find(name).value_or(TouchLayoutMap{}))}});
    return Json{{"layouts", layouts},
                {"current", current},
                {"editing", TouchLayout::Editing()},
                {"controls", TouchLayout::Describe()}};
}

// Turns TouchLayout's "" for success convention into the console's exceptions. It returns quietly
// on "", so calls can be wrapped in it directly and the lines after them run only on success.
void TouchLayoutRefuse(const std::string& error, const std::string& offender) {
    if (error.empty()) return;
    throw engine::ConsoleError(offender.empty() ? error : error + " (control: " + offender + ")");
}

// Each action returns from its own branch, so reaching the end means the action is unknown.
// Failures leave by exception.
Json TouchLayoutConsoleRun(const Json& args) {
    const std::string action = TouchLayoutConsoleString(args, "action", false);
    if (action.empty() || action == "list") return TouchLayoutConsoleList();
    if (action == "export") {
        const std::string name = TouchLayoutConsoleString(args, "name", false);
        // Without a name this exports what the HUD shows, which is the draft while one is being
        // edited.
        if (name.empty()) return Json{{"text", TouchLayout::Export(TouchLayout::Shown())}};
        auto layout = TouchLayout::Find(name);
        if (!layout) throw engine::ConsoleError("no layout named \"" + name + "\"");
        return Json{{"text", TouchLayout::Export(*layout)}};
    }
    if (action == "import") {
        std::string error;
        auto layout = TouchLayout::Import(TouchLayoutConsoleString(args, "text", true), error);
        if (!layout) throw engine::ConsoleError("the layout was not imported: " + error);
        std::string name = TouchLayoutConsoleString(args, "name", false);
        if (name.empty()) name = "Imported";
        // Tested before Apply, so a refused name leaves the HUD alone.
        if (name == TouchLayout::kDefaultName)
            throw engine::ConsoleError("the default layout cannot be changed");
        std::string offender;
        // Apply does the screen and overlap check, so it comes before Save: a layout that does not
        // fit is never stored. Use comes last because it picks the layout by the name Save has
        // just stored.
        TouchLayoutRefuse(TouchLayout::Apply(*layout, &offender), offender);
        if (std::string e = TouchLayout::Save(name, *layout); !e.empty()) throw engine::ConsoleError(e);
        TouchLayoutRefuse(TouchLayout::Use(name), "");
        return Json{{"name", name}};
    }
    if (action == "use") {
        TouchLayoutRefuse(TouchLayout::Use(TouchLayoutConsoleString(args, "name", true)), "");
        return Json{{"name", TouchLayout::Current()}};
    }
    if (action == "save") {
        TouchLayoutRefuse(TouchLayout::SaveDraft(TouchLayoutConsoleString(args, "name", true)), "");
        return Json{{"name", TouchLayout::Current()}};
    }
    if (action == "delete") {
        TouchLayoutRefuse(TouchLayout::Remove(TouchLayoutConsoleString(args, "name", true)), "");
        return Json{};
    }
    if (action == "discard") {
        TouchLayout::Discard();
        return Json{};
    }
    if (action == "move") {
        const std::string control = TouchLayoutConsoleString(args, "control", true);
        if (!TouchLayout::IsControl(control)) throw engine::ConsoleError("no control \"" + control + "\"");
        // Starts from the shown layout, so successive moves add up in one draft. A control with no
        // entry starts from the default place, and each argument left out falls back to the
        // control's present value.
        TouchLayoutMap layout = TouchLayout::Shown();
        ControlPlace p = layout[control];
        // The offset is set, not added to: sending x = 40 twice leaves 40. It is kept in whole
        // canvas units.
        p.x = std::round(
            TouchLayoutConsoleNumber(args, "x", p.x, -TouchLayout::kMaxOffset, TouchLayout::kMaxOffset));
        p.y = std::round(
            TouchLayoutConsoleNumber(args, "y", p.y, -TouchLayout::kMaxOffset, TouchLayout::kMaxOffset));
        // Kept to hundredths, so 1.237 becomes 124 / 100 = 1.24. The range is checked before
        // rounding.
        p.scale = std::round(100 * TouchLayoutConsoleNumber(args, "scale", p.scale, TouchLayout::kMinScale,
                                                            TouchLayout::kMaxScale)) /
                  100;
        p.opacity = std::round(100 * TouchLayoutConsoleNumber(args, "opacity", p.opacity,
                                                              TouchLayout::kMinOpacity, 1)) /
                    100;
        if (auto it = args.find("hidden"); it != args.end() && !it->is_null()) {
            if (!it->is_boolean()) throw engine::ConsoleError("\"hidden\" is true or false");
            p.hidden = it->get<bool>();
        }
        layout[control] = p;
        std::string offender;
        // This is a checked edit: a refusal throws here and the list below is not built. An
        // accepted move lives in the draft until "save" stores it.
        TouchLayoutRefuse(TouchLayout::Edit(layout, &offender), offender);
        return TouchLayoutConsoleList();
    }
    throw engine::ConsoleError("layout action is list, export, import, use, move, save, delete or discard");
}

// The constant exists for its initializer, which registers the op during static initialisation.
const bool kTouchLayoutConsoleRegistered = [] {
    engine::Console::Register("layout", TouchLayoutConsoleRun);
    return true;
}();

}  // namespace
}  // namespace Kestrow
