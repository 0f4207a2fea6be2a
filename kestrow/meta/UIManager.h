#pragma once
#include <string>

#include "kestrow/meta/BasePanel.h"

namespace engine {
class Transform;
}

// Opens and closes meta-game panels by class name, at most one of each, on one canvas kept
// across scene loads. A panel is built from "UI/" + its class name and destroyed once hidden;
// whatever is still open when the scene changes is closed then.
class UIManager {
public:
    static BasePanel* ShowPanelByName(const std::string& name);
    static void HidePanelByName(const std::string& name);
    static BasePanel* GetPanelByName(const std::string& name);

    template <typename T>
    static T* ShowPanel() {
        return dynamic_cast<T*>(ShowPanelByName(T::kName));
    }
    template <typename T>
    static void HidePanel() {
        HidePanelByName(T::kName);
    }
    template <typename T>
    static T* GetPanel() {
        return dynamic_cast<T*>(GetPanelByName(T::kName));
    }

    static engine::Transform* Canvas();
    // Closes every open panel at once, without its hide animation (a scene change does this, so
    // no menu is left over the next scene).
    static void CloseAll();
    // Names of the open panels, oldest first.
    static std::vector<std::string> OpenPanels();
};
