#pragma once

namespace engine {

// The automation console's interface ops: `ui` lists the panels of every canvas with their
// visible buttons, and every visible text; `click` presses a visible button by its path ("Panel/Row/Button").
class UiConsole {
public:
    static void Register();
};

}  // namespace engine
