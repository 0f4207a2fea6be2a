/*
 * Turns keyboard and pad input into per-frame intentions for one player: movement, camera turn,
 * menu steps and button presses. Update clears last frame's values, reads the keyboard through
 * KeyBindings, then adds what the pad hooks return if a pad is linked and allowed, and limits the
 * lengths last. Callers read the results afterwards, so they are one frame old for anything that
 * runs before this Update. Live instances sit in a shared registry, beside a reference to the one
 * with the lowest player_id, which Awake and OnDestroy keep current.
 */
#include "kestrow/controls/PlayerControls.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/controls/PlayerControlsGamepad.h"
#include "kestrow/game/TheGame.h"

namespace Kestrow {

using engine::Input;
namespace math = engine::math;

namespace {
engine::Registry<PlayerControls>& PlayerControlsList() {
    static engine::Registry<PlayerControls> list;
    return list;
}
// The registered instance with the lowest player_id, or null when there is none.
engine::Ref<PlayerControls>& PlayerControlsFirst() {
    static engine::Ref<PlayerControls> first;
    return first;
}

// Key fields are written by name in content ("space", "left shift", "q").
void KeyField(engine::TypeBuilder& t, const char* name, Key PlayerControls::*member) {
    t.Custom(
        name,
        [member](engine::Component& c, const engine::Json& j, engine::LoadContext&) {
            // Content must name a real key: a non-string or unknown name fails the load instead of
            // leaving the action without a key. Captured by value, the member pointer lets one
            // pair of functions serve each key field.
            if (!j.is_string()) throw engine::FieldError("expected a key name");
            Key k = engine::KeyFromName(j.get<std::string>());
            if (k == Key::None) throw engine::FieldError("unknown key \"" + j.get<std::string>() + "\"");
            static_cast<PlayerControls&>(c).*member = k;
        },
        [member](const engine::Component& c) {
            return engine::Json(std::string(engine::KeyName(static_cast<const PlayerControls&>(c).*member)));
        });
}

// Shortens only what is too long, so (1, 1) becomes about (0.71, 0.71) and diagonals are no
// faster, while a half-pushed stick keeps its half length.
Vec2 ClampLength1(Vec2 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1 ? v / len : v;
}
float PlayerControlsLen(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Opposite keys cancel out. This asks Input directly, so the caller must check for key capture
// itself.
Vec2 KeyDir(Key left, Key right, Key up, Key down) {
    Vec2 d(0);
    if (Input::GetKey(left)) d += Vec2(-1, 0);
    if (Input::GetKey(right)) d += Vec2(1, 0);
    if (Input::GetKey(up)) d += Vec2(0, 1);
    if (Input::GetKey(down)) d += Vec2(0, -1);
    return d;
}

// A direction that reports itself only in the first frame of a push.
void Pulse(Vec2 combined, bool& latch, Vec2& out) {
    float len = PlayerControlsLen(combined);
    if (!latch && len > 0.5f) {
        latch = true;
        out = combined;
    }
    if (len < 0.5f) latch = false;
}
}  // namespace

// Key values loaded here last only until the first Update, which overwrites all of them from
// KeyBindings.
void PlayerControls::Reflect(engine::TypeBuilder& t) {
    t.Field("player_id", &PlayerControls::player_id);
    KeyField(t, "action_key", &PlayerControls::action_key);
    KeyField(t, "attack_key", &PlayerControls::attack_key);
    KeyField(t, "jump_key", &PlayerControls::jump_key);
    KeyField(t, "cam_rotate_left", &PlayerControls::cam_rotate_left);
    KeyField(t, "cam_rotate_right", &PlayerControls::cam_rotate_right);
    KeyField(t, "craft_key", &PlayerControls::craft_key);
    KeyField(t, "ui_select", &PlayerControls::ui_select);
    KeyField(t, "ui_use", &PlayerControls::ui_use);
    KeyField(t, "ui_cancel", &PlayerControls::ui_cancel);
    KeyField(t, "menu_accept", &PlayerControls::menu_accept);
    KeyField(t, "menu_cancel", &PlayerControls::menu_cancel);
    KeyField(t, "menu_pause", &PlayerControls::menu_pause);
    t.Field("gamepad_controls", &PlayerControls::gamepad_controls);
}

void PlayerControls::Awake() {
    registered_.Join(PlayerControlsList(), this);
    PlayerControls* first = PlayerControlsFirst().get();
    // The strict comparison lets the earlier instance stay first when two share an id.
    if (!first || player_id < first->player_id) PlayerControlsFirst() = this;
    // On mobile this overrides whatever the content set, which also keeps Update from reading the
    // pad hooks.
    if (TheGame::IsMobile()) gamepad_controls = false;
    // A game controller plugged in later binds itself through this companion.
    bool has_binder = false;
    std::vector<PlayerControlsGamepad*> pads;
    GetObject()->GetComponents(pads);
    // Only a companion with the same player_id counts, so one that serves another player on this
    // object does not stop a new one being added.
    for (auto* p : pads) has_binder = has_binder || p->player_id == player_id;
    if (!has_binder) GetObject()->AddComponent<PlayerControlsGamepad>()->player_id = player_id;
}

void PlayerControls::OnDestroy() {
    // Leave before Refirst, which scans the registry and could otherwise choose this dying
    // instance again.
    registered_.Leave();
    if (PlayerControlsFirst().get() == this || !PlayerControlsFirst()) Refirst();
}

// Starts from empty, so the reference stays null when no instance is left.
void PlayerControls::Refirst() {
    PlayerControlsFirst().reset();
    for (PlayerControls* c : PlayerControlsList().All())
        if (!PlayerControlsFirst() || c->player_id < PlayerControlsFirst()->player_id)
            PlayerControlsFirst() = c;
}

void PlayerControls::Update() {
    // Everything below adds to or sets these, so a missed reset would carry over into the next
    // frame. The latches menu_moved and ui_moved are left alone because they must remember a push
    // between frames.
    move = freelook = menu_move = ui_move = Vec2(0);
    rotate_cam = 0;
    press_action = press_attack = press_jump = press_craft = false;
    press_accept = press_cancel = press_pause = false;
    press_ui_select = press_ui_use = press_ui_cancel = false;

    // The key fields show the first key the player bound; the bindings are what is read.
    auto first = [](const char* action, Key& field) {
        const auto& keys = KeyBindings::Keys(action);
        // An action with no key shows None, not the key it had before.
        field = keys.empty() ? Key::None : keys.front();
    };
    first("act", action_key);
    first("attack", attack_key);
    first("jump", jump_key);
    first("look_left", cam_rotate_left);
    first("look_right", cam_rotate_right);
    first("craft", craft_key);
    first("select", ui_select);
    first("use", ui_use);
    first("cancel", ui_cancel);
    first("select", menu_accept);
    first("cancel", menu_cancel);
    first("pause", menu_pause);

    // Held also covers any pad buttons bound to these actions, and reads false during capture.
    Vec2 wasd(0);
    if (KeyBindings::Held("move_left")) wasd += Vec2(-1, 0);
    if (KeyBindings::Held("move_right")) wasd += Vec2(1, 0);
    if (KeyBindings::Held("move_up")) wasd += Vec2(0, 1);
    if (KeyBindings::Held("move_down")) wasd += Vec2(0, -1);
    // The arrows are fixed keys outside the bindings, so the capture check that Held makes has to
    // be repeated here.
    Vec2 arrows = KeyBindings::Capturing()
                      ? Vec2(0)
                      : KeyDir(Key::LeftArrow, Key::RightArrow, Key::UpArrow, Key::DownArrow);

    if (KeyBindings::Held("look_left")) rotate_cam -= 1;
    if (KeyBindings::Held("look_right")) rotate_cam += 1;

    // KeyDown rather than Down: pad presses arrive through the hooks below, where gamepad_linked
    // and gamepad_controls can hold them back.
    press_action = KeyBindings::KeyDown("act");
    press_attack = KeyBindings::KeyDown("attack");
    press_jump = KeyBindings::KeyDown("jump");
    press_craft = KeyBindings::KeyDown("craft");
    press_accept = KeyBindings::KeyDown("select");
    press_cancel = KeyBindings::KeyDown("cancel");
    press_pause = KeyBindings::KeyDown("pause");
    press_ui_select = press_accept;
    press_ui_use = KeyBindings::KeyDown("use");
    press_ui_cancel = press_cancel;

    move = wasd;
    if (gamepad_controls) freelook = arrows;

    // Menus step with either set of keys, while ui_move below listens to the arrows alone, leaving
    // the movement keys free to walk.
    Pulse(wasd + arrows, menu_moved, menu_move);
    Pulse(arrows, ui_moved, ui_move);

    if (gamepad_linked && gamepad_controls) {
        // Hook values are added as they come, without pulsing.
        // A hook left unset reads as no input rather than failing.
        auto axis = [](const MoveAction& hook) { return hook ? hook() : Vec2(0); };
        move += axis(gamepad_move);
        freelook += axis(gamepad_freelook);
        rotate_cam += axis(gamepad_camera).x;
        ui_move += axis(gamepad_dpad);
        menu_move += axis(gamepad_menu);
        menu_move += axis(gamepad_dpad);
        // A press already seen on the keyboard skips the hook, so a hook may go uncalled in a
        // frame. The accept and cancel hooks feed two flags each and may be asked twice, so they
        // must give the same answer both times.
        auto fold = [](bool& flag, const PressAction& hook) {
            if (!flag && hook) flag = hook();
        };
        fold(press_action, gamepad_action);
        fold(press_attack, gamepad_attack);
        fold(press_jump, gamepad_jump);
        fold(press_craft, gamepad_craft);
        fold(press_accept, gamepad_accept);
        fold(press_cancel, gamepad_cancel);
        fold(press_pause, gamepad_pause);
        fold(press_ui_select, gamepad_accept);
        fold(press_ui_use, gamepad_use);
        fold(press_ui_cancel, gamepad_cancel);
        // Runs after the hooks have been read, so whatever it changes is seen next frame.
        if (gamepad_update) gamepad_update();
    }

    // Limited only after keyboard and pad are summed: W with the stick fully up gives (0, 2),
    // which becomes (0, 1). The menu, ui and camera values are left as summed.
    move = ClampLength1(move);
    freelook = ClampLength1(freelook);
}

PlayerControls* PlayerControls::Get(int id) {
    return PlayerControlsList().Find([&](const PlayerControls* c) { return c->player_id == id; });
}

// Null when no instance is registered.
PlayerControls* PlayerControls::GetFirst() { return PlayerControlsFirst().get(); }
engine::Registry<PlayerControls>::Walk PlayerControls::GetAll() { return PlayerControlsList().All(); }

bool PlayerControls::IsAnyGamePad() {
    return std::ranges::any_of(PlayerControlsList().All(),
                               [](const PlayerControls* c) { return c->gamepad_controls; });
}

bool PlayerControls::IsAnyPressPause() {
    return std::ranges::any_of(PlayerControlsList().All(),
                               [](const PlayerControls* c) { return c->IsPressPause(); });
}

// Small pushes up to 0.1 do not count as moving.
bool PlayerControls::IsMoving() const { return PlayerControlsLen(move) > 0.1f; }
// Uses the same 0.5 as Pulse, so an arrow step counts in the one frame it is reported.
bool PlayerControls::IsUIPressAny() const { return PlayerControlsLen(ui_move) > 0.5f; }
// Takes a key name, not an action name, and asks Input directly, so rebinding an action does not
// change the answer.
bool PlayerControls::IsPressedByName(std::string_view name) { return Input::GetKeyDown(name); }

KESTROW_REGISTER_COMPONENT(PlayerControls);

}  // namespace Kestrow
