/*
 * Lets arrows, Return, Escape and a game pad work the menu buttons. Update turns the frame's input
 * into one direction and two flags and passes them to Step, which finds the current screen,
 * gathers its usable buttons, moves the focus and then clicks. Several instances may exist: each
 * decides through Screen whether the topmost panel is its own, and the one with a screen records
 * itself in a shared reference. Focus, marker and screen are kept as Refs between frames, because
 * panels and buttons can vanish at any time.
 */
#include "kestrow/meta/MenuKeyNav.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/meta/BasePanel.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(MenuKeyNav);

namespace {
using engine::Input;
using engine::Key;
using engine::PadButton;
using engine::Vec2;

// One reference shared by all instances; it reads as null once the instance it points to is
// destroyed.
engine::Ref<MenuKeyNav>& Acting() {
    static engine::Ref<MenuKeyNav> acting;
    return acting;
}

// The topmost meta-game panel that is open and not on its way out.
engine::Object* TopPanel() {
    // Walked from the end, where the topmost panel is. A panel that is hiding is passed over, so
    // the one beneath takes the keys before the fade is over.
    const std::vector<std::string> open = UIManager::OpenPanels();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (BasePanel* p = UIManager::GetPanelByName(*it);
            p && !p->Hiding() && p->GetObject()->ActiveInHierarchy())
            return p->GetObject();
    return nullptr;
}

// Canvas coordinates make buttons under different parents comparable. A button without a UiRect
// counts as lying at the origin.
Vec2 Center(const engine::UiButton& b) {
    engine::UiRect* r = b.GetComponent<engine::UiRect>();
    return r ? r->ToCanvas().Apply((r->RectMin() + r->RectMax()) * 0.5f) : Vec2(0);
}

// Climbs from t and puts each name in front, leaving out the root itself: "Close" first, then
// "Form/Close". If root is not an ancestor, the path runs up to the top object.
std::string MenuKeyNavPathBelow(const engine::Transform& root, const engine::Transform& t) {
    std::string path;
    for (const engine::Transform* at = &t; at && at != &root; at = at->Parent())
        path = at->GetObject()->name + (path.empty() ? "" : "/" + path);
    return path;
}
}  // namespace

void MenuKeyNav::Reflect(engine::TypeBuilder& t) {
    t.Field("back_buttons", &MenuKeyNav::back_buttons).Field("own_buttons", &MenuKeyNav::own_buttons);
}

void MenuKeyNav::OnDestroy() {
    // The marker is a child of the focused button, not of this object, so it would stay behind on
    // a button that outlives this component.
    if (marker_) engine::Object::Destroy(marker_.get());
}

MenuKeyNav* MenuKeyNav::Active() { return Acting().get(); }

std::string MenuKeyNav::FocusedPath() const {
    const engine::UiButton* b = focused_.get();
    // The path starts below this component's object, so for a panel on its canvas it begins with
    // the panel object's name.
    return b ? MenuKeyNavPathBelow(GetTransform(), b->GetTransform()) : "";
}

engine::Object* MenuKeyNav::Screen() const {
    // Meta-game panels belong to the instance on their canvas; the others step aside for them.
    if (engine::Object* top = TopPanel())
        return top->GetTransform().Parent() == &GetTransform() ? top : nullptr;
    // Reached only when no panel is open; an instance with own_buttons off then has no screen at
    // all.
    return own_buttons ? GetObject() : nullptr;
}

std::vector<engine::UiButton*> MenuKeyNav::Buttons(engine::Object& screen) const {
    std::vector<engine::UiButton*> out;
    // Disabled buttons are left out, so keys can neither focus nor press them. The order matters,
    // as the first button takes the first focus.
    for (engine::UiButton* b : screen.GetComponentsInChildren<engine::UiButton>())
        if (b->IsActiveAndEnabled() && b->IsInteractable() && b->GetObject() != marker_.get())
            out.push_back(b);
    return out;
}

void MenuKeyNav::SetFocus(engine::UiButton* b) {
    // Keeps the marker from being destroyed and built again when the focus does not change.
    if (focused_.get() == b) return;
    if (marker_) engine::Object::Destroy(marker_.get());
    marker_.reset();
    focused_ = b;
    if (!b) return;
    // A light frame over the button, so the player sees where Return goes.
    engine::Object* mark = engine::Object::Create("KeyFocus", &b->GetTransform());
    auto* r = mark->AddComponent<engine::UiRect>();
    // Anchors from 0 to 1 stretch the frame over the button and size_delta adds 8 units each way,
    // so a 100 by 40 button gets a 108 by 48 frame.
    r->anchor_min = Vec2(0);
    r->anchor_max = Vec2(1);
    r->size_delta = Vec2(8);
    auto* img = mark->AddComponent<engine::UiImage>();
    img->SetSprite("Panel");
    img->type = engine::UiImageType::Sliced;
    img->color = engine::Color(1, 0.85f, 0.35f, 0.45f);
    // Pointer clicks must pass through the frame to the button under it.
    img->raycast_target = false;
    marker_ = mark;
}

void MenuKeyNav::Update() {
    // The controls page is waiting for a new key: every key is its.
    if (Kestrow::KeyBindings::Capturing()) return;
    Vec2 move(0);
    // A later line overrides an earlier one, so a step is never diagonal: with Left and Down
    // pressed in the same frame, Down wins. Up is +1 in y.
    if (Input::GetKeyDown(Key::LeftArrow) || Input::GetPadButtonDown(PadButton::DpadLeft)) move = {-1, 0};
    if (Input::GetKeyDown(Key::RightArrow) || Input::GetPadButtonDown(PadButton::DpadRight)) move = {1, 0};
    if (Input::GetKeyDown(Key::UpArrow) || Input::GetPadButtonDown(PadButton::DpadUp)) move = {0, 1};
    if (Input::GetKeyDown(Key::DownArrow) || Input::GetPadButtonDown(PadButton::DpadDown)) move = {0, -1};
    // The stick counts once per push, as a key does.
    const Vec2 stick = Input::GamepadConnected() ? Input::PadStick(false) : Vec2(0);
    const float len = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    // The longer axis decides: a stick at (0.6, -0.7) has length 0.92 and gives a step down. A key
    // or pad cross press in the same frame takes precedence.
    if (len > 0.5f && !pad_moved_ && move == Vec2(0))
        move = std::abs(stick.x) > std::abs(stick.y) ? Vec2(stick.x > 0 ? 1 : -1, 0)
                                                     : Vec2(0, stick.y > 0 ? 1 : -1);
    // Set even when a key made the move, so a held stick must fall back to 0.5 or less before it
    // counts again.
    pad_moved_ = len > 0.5f;
    const bool accept = Input::GetKeyDown(Key::Return) || Input::GetPadButtonDown(PadButton::A);
    const bool back = Input::GetKeyDown(Key::Escape) || Input::GetPadButtonDown(PadButton::B);
    Step(move, accept, back);
}

void MenuKeyNav::Step(Vec2 move, bool accept, bool back) {
    engine::Object* screen = Screen();
    // The old focus belongs to the screen that was left, so the new one starts without any.
    if (screen != screen_.get()) {
        screen_ = screen;
        SetFocus(nullptr);
    }
    if (!screen) {
        // Gives up only its own claim; another instance may have made itself the acting one.
        if (Acting().get() == this) Acting().reset();
        return;
    }
    Acting() = this;
    // Over the world the game's own panel keys would act on the same presses.
    if (screen != GetObject())
        for (Kestrow::PlayerControls* c : Kestrow::PlayerControls::GetAll()) {
            // This runs in every step while the panel is open. It relies on the execution order:
            // after the controls are polled, before the panels read them.
            c->press_pause = c->press_accept = c->press_cancel = false;
            c->press_ui_select = c->press_ui_use = c->press_ui_cancel = false;
            c->ui_move = c->menu_move = Vec2(0);
        }

    const std::vector<engine::UiButton*> buttons = Buttons(*screen);
    engine::UiButton* focused = focused_.get();
    // The focused button may have been hidden or disabled since the last step. The next push then
    // starts again from the first button.
    if (focused && std::find(buttons.begin(), buttons.end(), focused) == buttons.end()) {
        SetFocus(nullptr);
        focused = nullptr;
    }
    if (move != Vec2(0)) {
        if (!focused) {
            // The first push marks the screen's first button.
            if (!buttons.empty()) SetFocus(buttons.front());
        } else {
            const Vec2 from = Center(*focused);
            engine::UiButton* best = nullptr;
            float best_score = std::numeric_limits<float>::max();
            for (engine::UiButton* b : buttons) {
                if (b == focused) continue;
                const Vec2 d = Center(*b) - from;
                // The offset is split into distance along the push and distance to its side.
                // Pushing right, a button at (100, 0) scores 100 and one at (60, 30) scores 60 + 2
                // * 30 = 120, so the first is chosen.
                const float ahead = d.x * move.x + d.y * move.y;
                const float aside = std::abs(d.x * move.y - d.y * move.x);
                // Drops buttons behind or level with the focus: pushing right, one straight below
                // has ahead 0. The focus therefore does not wrap round at the edge.
                if (ahead <= 1) continue;
                // Straight ahead beats nearer but far to the side.
                const float score = ahead + 2 * aside;
                // On equal scores the button earlier in the list stays.
                if (score < best_score) {
                    best_score = score;
                    best = b;
                }
            }
            if (best) SetFocus(best);
        }
    }
    // Reads focused_ again, not the local pointer, so a push and Return in the same frame press
    // the newly marked button. With nothing focused, a back press is still handled.
    if (accept && focused_) {
        focused_->Click();
    } else if (back) {
        // Names are the outer loop, so their order decides, not the buttons' order: "Close" is
        // pressed before "No" even when "No" stands first on the screen.
        for (const std::string& name : back_buttons)
            for (engine::UiButton* b : buttons)
                if (b->GetObject()->name == name) {
                    // One press clicks one button. The click may close the screen, so the gathered
                    // list is not used after it.
                    b->Click();
                    return;
                }
    }
}
