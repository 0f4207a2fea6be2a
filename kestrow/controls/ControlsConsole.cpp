/*
 * Lets console scripts drive the game's input and read back what the controls see. Each op checks
 * its JSON arguments and throws `ConsoleError` on a bad one; the good ones become injected input
 * events or binding changes. `key` and `pointer` inject at once, `tap` and `tap_world` queue steps
 * that `OnPoll` plays one per poll, and `joystick` runs engine frames itself before it replies.
 * `Register` adds the ops and the state provider and installs the singleton as a world system,
 * without which queued taps would not play.
 */
#include "kestrow/controls/ControlsConsole.h"

#include <cmath>
#include <string>

#include "engine/console/Console.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiSystem.h"
#include "kestrow/controls/JoystickMobile.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

using engine::Console;
using engine::ConsoleError;
using engine::Input;
using Json = Console::Json;

namespace {
// The finger the joystick op uses; far from the ids a touch screen hands out first.
constexpr int kConsoleFinger = 1000;

// The finite test comes after the conversion to float, so a number such as 1e40, valid as a double
// but too large for a float, is refused too.
float ControlsConsoleNumber(const Json& a, const char* name) {
    if (!a.contains(name)) throw ConsoleError(std::string("missing \"") + name + "\"");
    if (!a[name].is_number()) throw ConsoleError(std::string("\"") + name + "\" must be a number");
    float v = a[name].get<float>();
    if (!std::isfinite(v)) throw ConsoleError(std::string("\"") + name + "\" must be finite");
    return v;
}

template <int N>
glm::vec<N, float> Vector(const Json& a, const char* name) {
    // Presence, type and length are tested before an element is read, because indexing a constant
    // JSON object by an absent key is undefined.
    if (!a.contains(name) || !a[name].is_array() || a[name].size() != N)
        throw ConsoleError(std::string("\"") + name + "\" must be a list of " + std::to_string(N) +
                           " numbers");
    glm::vec<N, float> v(0);
    for (int i = 0; i < N; ++i) {
        const Json& e = a[name][static_cast<size_t>(i)];
        // One bad element refuses the whole list, with the same message as a wrong length, so
        // callers never get a half-filled vector.
        if (!e.is_number() || !std::isfinite(e.get<float>()))
            throw ConsoleError(std::string("\"") + name + "\" must be a list of " + std::to_string(N) +
                               " numbers");
        v[i] = e.get<float>();
    }
    return v;
}

Json FrameReply() { return Json{{"frame", engine::Time::FrameCount()}}; }
Json V(engine::Vec2 v) { return Json::array({v.x, v.y}); }
Json V(engine::Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Extra `state` fields: what the pointer, the stick and the camera see now.
void ControlsState(Json& state) {
    // Each section is added only when its object exists, so a script should test for "pointer",
    // "joystick" or "camera" before reading into it.
    if (PlayerControlsMouse* m = PlayerControlsMouse::Get()) {
        Json under = Json::array();
        for (Selectable* o : m->GetRaycastList()) under.push_back(o->GetObject()->name);
        state["pointer"] = {{"position", V(m->GetMousePosition())},
                            {"floor_pos", V(m->GetPointingPos())},
                            {"over_ui", m->IsMouseOverUI()},
                            {"holding", m->is_holding},
                            {"under", under}};
    }
    if (JoystickMobile* j = JoystickMobile::Get())
        state["joystick"] = {
            {"active", j->IsActive()}, {"dir", V(j->GetDir())}, {"position", V(j->GetPosition())}};
    if (TheCamera* c = TheCamera::Get())
        state["camera"] = {{"position", V(c->GetTransform().Position())},
                           {"facing", V(c->GetFacingFront())},
                           {"target", V(c->GetTargetPos())},
                           {"zoom", c->current_zoom},
                           {"locked", c->IsLocked()}};
}

// One call is one edge, a press or a release, so a full key stroke takes two calls with frames
// between them if the game is to see the key held.
Json KeyOp(const Json& a) {
    if (!a.contains("key") || !a["key"].is_string()) throw ConsoleError("missing \"key\" (a key name)");
    if (!a.contains("down") || !a["down"].is_boolean())
        throw ConsoleError("missing \"down\" (true or false)");
    engine::Key k = engine::KeyFromName(a["key"].get<std::string>());
    // `Key::None` is the answer for an unrecognised name, so it can't be injected by name.
    if (k == engine::Key::None) throw ConsoleError("unknown key \"" + a["key"].get<std::string>() + "\"");
    Input::InjectKey(k, a["down"].get<bool>());
    return Json::object();
}

Json BindingList() {
    Json list = Json::array();
    for (const KeyBindings::Action& act : KeyBindings::Actions()) {
        Json keys = Json::array(), buttons = Json::array();
        for (engine::Key k : KeyBindings::Keys(act.name)) keys.push_back(std::string(engine::KeyName(k)));
        for (engine::PadButton b : KeyBindings::Buttons(act.name))
            buttons.push_back(std::string(KeyBindings::ButtonName(b)));
        list.push_back({{"name", act.name}, {"keys", keys}, {"buttons", buttons}});
    }
    return list;
}

// The caller must have checked that the field is present; only its type is tested here.
std::string BindString(const Json& a, const char* name) {
    if (!a[name].is_string()) throw ConsoleError(std::string("\"") + name + "\" must be a string");
    return a[name].get<std::string>();
}

// Lists, sets or resets what the game actions are bound to, as the Controls page does.
Json BindOp(const Json& a) {
    // With no "action" the op only reads, and each action that succeeds ends with the full binding
    // list in its reply.
    const std::string action = a.contains("action") ? BindString(a, "action") : "list";
    Json reply = Json::object();
    if (action == "set") {
        if (!a.contains("name")) throw ConsoleError("missing \"name\" (a game action)");
        const std::string name = BindString(a, "name");
        if (!KeyBindings::Find(name)) throw ConsoleError("no game action \"" + name + "\"");
        // Swapping is the default when the key or button is already taken; "clear" has to be asked
        // for.
        bool swap = true;
        if (a.contains("conflict")) {
            const std::string c = BindString(a, "conflict");
            if (c != "swap" && c != "clear") throw ConsoleError("\"conflict\" must be \"swap\" or \"clear\"");
            swap = c == "swap";
        }
        std::string other;
        // Equal answers mean both were given or neither was, and both cases are refused.
        if (a.contains("key") == a.contains("button"))
            throw ConsoleError("give either \"key\" or \"button\"");
        if (a.contains("key")) {
            const engine::Key k = engine::KeyFromName(BindString(a, "key"));
            if (k == engine::Key::None) throw ConsoleError("unknown key \"" + BindString(a, "key") + "\"");
            other = KeyBindings::SetKey(name, k, swap);
        } else {
            const engine::PadButton b = KeyBindings::ButtonFromName(BindString(a, "button"));
            // `Count` marks an unknown button name, as `Key::None` does for keys.
            if (b == engine::PadButton::Count)
                throw ConsoleError("unknown button \"" + BindString(a, "button") + "\"");
            other = KeyBindings::SetButton(name, b, swap);
        }
        // `other` names the action that held the key or button before. The reply mentions a
        // conflict only when there was one.
        if (!other.empty()) reply["conflict"] = {{"name", other}, {"resolved", swap ? "swap" : "clear"}};
    } else if (action == "reset") {
        const std::string device = a.contains("device") ? BindString(a, "device") : "";
        // An absent or empty "device" resets keyboard and pad together.
        if (device.empty()) {
            KeyBindings::ResetAll();
        } else if (device == "keys" || device == "keyboard") {
            KeyBindings::Reset(KeyBindings::Device::Keys);
        } else if (device == "pad" || device == "gamepad") {
            KeyBindings::Reset(KeyBindings::Device::Pad);
        } else {
            throw ConsoleError("\"device\" must be \"keys\" or \"pad\"");
        }
    } else if (action != "list") {
        throw ConsoleError("\"action\" must be \"set\", \"reset\" or \"list\"");
    }
    reply["bindings"] = BindingList();
    return reply;
}

Json Pointer(const Json& a) {
    engine::Vec2 p(ControlsConsoleNumber(a, "x"), ControlsConsoleNumber(a, "y"));
    int button = static_cast<int>(engine::Console::Integer(a, "button", 0, 1, 0));  // 0 left, 1 right
    // Checked before the first injection, so a bad argument leaves the pointer where it was.
    if (a.contains("down") && !a["down"].is_boolean()) throw ConsoleError("\"down\" must be true or false");
    // The move goes first so that the button event happens at the new spot. Without "down" the
    // call only moves the pointer.
    Input::InjectMouseMove(p);
    if (a.contains("down")) Input::InjectMouseButton(button, a["down"].get<bool>());
    return Json::object();
}

Json Tap(const Json& a) {
    // The reply comes back before the tap has been played; the press and the release wait for the
    // next two polls, or longer if other taps are queued.
    ControlsConsole::Get().QueueTap(
        engine::Vec2(ControlsConsoleNumber(a, "x"), ControlsConsoleNumber(a, "y")));
    return Json::object();
}

Json TapWorld(const Json& a) {
    engine::Vec3 pos = Vector<3>(a, "pos");
    const engine::Camera* cam = TheCamera::GetCamera();
    if (!cam) throw ConsoleError("no camera in this scene");
    // The point is projected once, at the time of the call, and the tap is queued at that screen
    // position.
    engine::Vec3 s = cam->WorldToScreenPoint(pos);
    // `z` is the depth in front of the camera. Written as a negated test so that a NaN depth is
    // refused as well.
    if (!(s.z > 0)) throw ConsoleError("that point is behind the camera");
    if (!cam->IsInside(engine::Vec2(s))) throw ConsoleError("that point is off the screen");
    if (a.contains("clear_of_ui") && !a["clear_of_ui"].is_boolean())
        throw ConsoleError("\"clear_of_ui\" must be true or false");
    // A finger aiming at the world lifts off again when the interface covers the spot.
    if (a.value("clear_of_ui", false) && engine::UiSystem::Get().IsOverUi(engine::Vec2(s)))
        throw ConsoleError("the interface covers that point");
    ControlsConsole::Get().QueueTap(engine::Vec2(s));
    // The reply tells the script which screen point its world position became.
    return Json{{"x", s.x}, {"y", s.y}};
}

Json Joystick(const Json& a) {
    engine::Vec2 dir = Vector<2>(a, "dir");
    int64_t frames = engine::Console::Integer(a, "frames", 0, engine::Engine::kMaxStepFrames, 1);
    JoystickMobile* stick = JoystickMobile::Get();
    if (!stick || !stick->IsActiveAndEnabled()) throw ConsoleError("no on-screen joystick in this scene");
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // Only longer directions are shortened: (3, 4) has length 5 and becomes (0.6, 0.8), while
    // (0.3, 0) stays a gentle lean.
    if (len > 1) dir /= len;
    engine::Engine& eng = engine::Engine::Get();
    // A finger lands on the stick, then leans it the asked way: full deflection at length 1.
    engine::Vec2 start = stick->GetPosition();
    // Reverses the stick's own sum, which divides the offset by screen height and then by
    // sensitivity. With sensitivity 0.1 and height 1000, direction (0.5, 0) moves the finger 50
    // pixels, which reads back as 0.5 if it passes the stick's threshold.
    engine::Vec2 lean = start + dir * stick->sensitivity * Input::ScreenSize().y;
    Input::InjectTouchDown(kConsoleFinger, start);
    // The stick must see the press in a frame of its own, at its centre, before the finger moves
    // away.
    eng.Frame();
    // Fetched again because that frame may have destroyed the stick, for example through a scene
    // change.
    JoystickMobile* now = JoystickMobile::Get();
    if (!now || !now->joystick_down) {
        // The finger is lifted before the throw; otherwise it would stay down for the ops that
        // follow.
        Input::InjectTouchUp(kConsoleFinger);
        throw ConsoleError(
            "the joystick could not be grabbed there (the interface covers it or it is off the view)");
    }
    Input::InjectTouchMove(kConsoleFinger, lean);
    // The landing frame is not counted: "frames" 3 runs four frames in all, three of them leaning.
    // A quit request ends the loop early.
    for (int64_t i = 0; i < frames && !eng.QuitRequested(); ++i) eng.Frame();
    // Lifted between frames: the next step sees the release.
    Input::InjectTouchUp(kConsoleFinger);
    return FrameReply();
}
}  // namespace

ControlsConsole& ControlsConsole::Get() {
    // Built on first use, so the registration at static initialisation below can call it whatever
    // the order of the other files.
    static ControlsConsole c;
    return c;
}

void ControlsConsole::Register() {
    Console::Register("key", KeyOp);
    Console::Register("bind", BindOp);
    Console::Register("pointer", Pointer);
    Console::Register("tap", Tap);
    Console::Register("tap_world", TapWorld);
    Console::Register("joystick", Joystick);
    Console::AddStateProvider("controls", ControlsState);
    Get().Install();
}

void ControlsConsole::Install() {
    // Removing first keeps a single entry however often this runs; two entries would play two
    // steps in one poll.
    engine::World::RemoveSystem(this);
    engine::World::AddSystem(this);
}

void ControlsConsole::QueueTap(engine::Vec2 screen) {
    // Installed again here so a tap still plays if the system was taken out of the world since
    // `Register`.
    Install();
    pending_.push_back({screen, true});
    pending_.push_back({screen, false});
}

void ControlsConsole::OnPoll() {
    if (pending_.empty()) return;
    // One step per poll keeps press and release apart, so the game sees the button held in
    // between. Two queued taps take four polls.
    Step s = pending_.front();
    pending_.pop_front();
    Input::InjectMouseMove(s.pos);
    Input::InjectMouseButton(0, s.down);
}

namespace {
// The game picks the ops up with the rest of its code.
const bool kControlsConsoleRegistered = (ControlsConsole::Register(), true);
}  // namespace

}  // namespace Kestrow
