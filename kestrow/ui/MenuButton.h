#pragma once
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Object.h"
#include "kestrow/ui/UISlot.h"

namespace Kestrow {

// A button in a named menu group. The group's leader moves an arrow up and down the group
// with the menu presses of gamepad players and clicks the button under it; for everyone
// else it is a plain button.
class MenuButton : public UISlot {
public:
    std::string group;
    engine::Ref<engine::Object> menu_arrow;
    bool starting = false;
    bool is_leader = false;
    int selection = 0;
    int start_index = 0;
    std::vector<engine::Ref<MenuButton>> group_list;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Click();
    // Gathers the group again (buttons made or destroyed since).
    void RefreshGroup();
    // The leader's per-frame step (what Update runs for it).
    void NavigateGroup();
    int GroupIndex() const;

    static engine::Registry<MenuButton>::Walk GetAll();

private:
    MenuButton* Leader() const;
    void ShowArrow(bool on);

    engine::Registry<MenuButton>::Membership button_registered_;
};

}  // namespace Kestrow
