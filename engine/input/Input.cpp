/*
 * Keeps one shared input state that the Inject calls write and the queries read. A press sets both
 * a held flag, which lasts until release, and a down edge, which lasts until EndFrame; a release
 * sets an up edge in the same way. The first finger is also fed through the mouse calls, so code
 * that reads the mouse works with touch. EndFrame has to run after the frame's queries, or they
 * would miss the edges and deltas.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <bitset>
#include <string>

namespace engine {

struct Input::State {
    static constexpr int kKeys = static_cast<int>(Key::Count);
    std::bitset<kKeys> held, down, up;
    std::array<bool, kMouseButtons> mb_held{}, mb_down{}, mb_up{};
    Vec2 mouse{0, 0}, mouse_delta{0, 0};
    float wheel = 0;
    std::vector<Touch> touches;
    int pointer_touch = -1;  // id of the finger acting as the mouse, -1 none
    bool cursor_locked = false, cursor_visible = true;
    bool pad = false;
    std::array<bool, static_cast<int>(PadButton::Count)> pad_held{}, pad_down{};
    std::array<float, static_cast<int>(PadAxis::Count)> pad_axis{};
    Vec2 screen{1280, 720};
};

Input::State& Input::S() {
    static State s;
    return s;
}

namespace {
int K(Key k) { return static_cast<int>(k); }
// Key::None is 0 and is refused, so an unknown name, which KeyFromName maps to None, reads as not
// pressed.
bool ValidKey(Key k) { return K(k) > 0 && K(k) < static_cast<int>(Key::Count); }
}  // namespace

bool Input::GetKey(Key k) { return ValidKey(k) && S().held[K(k)]; }
bool Input::GetKeyDown(Key k) { return ValidKey(k) && S().down[K(k)]; }
bool Input::GetKeyUp(Key k) { return ValidKey(k) && S().up[K(k)]; }
bool Input::GetKey(std::string_view n) { return GetKey(KeyFromName(n)); }
bool Input::GetKeyDown(std::string_view n) { return GetKeyDown(KeyFromName(n)); }
bool Input::GetKeyUp(std::string_view n) { return GetKeyUp(KeyFromName(n)); }
bool Input::AnyKey() {
    return S().held.any() || std::ranges::any_of(S().mb_held, [](bool b) { return b; });
}
bool Input::AnyKeyDown() {
    return S().down.any() || std::ranges::any_of(S().mb_down, [](bool b) { return b; });
}

bool Input::GetMouseButton(int b) { return b >= 0 && b < kMouseButtons && S().mb_held[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kMouseButtons && S().mb_down[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kMouseButtons && S().mb_up[b]; }
Vec2 Input::MousePosition() { return S().mouse; }
Vec2 Input::MouseDelta() { return S().mouse_delta; }
float Input::MouseWheel() { return S().wheel; }

float Input::GetAxis(std::string_view name) {
    auto& s = S();
    if (name == "Mouse X") return s.mouse_delta.x * kPointerAxisScale;
    if (name == "Mouse Y") return s.mouse_delta.y * kPointerAxisScale;
    if (name == "Mouse ScrollWheel") return s.wheel * 0.1f;
    // Opposite keys cancel out: with A and D both held, 1 - 1 gives 0. Two keys for the same
    // direction still count once.
    auto keys = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
        float v = 0;
        if (s.held[K(pos1)] || s.held[K(pos2)]) v += 1;
        if (s.held[K(neg1)] || s.held[K(neg2)]) v -= 1;
        return v;
    };
    if (name == "Horizontal") {
        // Keys and stick are added, then clamped: D held with the stick at 0.5 gives 1.5, which
        // becomes 1.
        float v = keys(Key::LeftArrow, Key::A, Key::RightArrow, Key::D) + s.pad_axis[0];
        return math::Clamp(v, -1, 1);
    }
    if (name == "Vertical") {
        float v = keys(Key::DownArrow, Key::S, Key::UpArrow, Key::W) + s.pad_axis[1];
        return math::Clamp(v, -1, 1);
    }
    return 0;
}

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
    const auto& t = S().touches;
    if (i < 0 || i >= static_cast<int>(t.size())) return {};
    return t[i];
}

void Input::SetCursorLocked(bool l) { S().cursor_locked = l; }
bool Input::CursorLocked() { return S().cursor_locked; }
void Input::SetCursorVisible(bool v) { S().cursor_visible = v; }
bool Input::CursorVisible() { return S().cursor_visible; }

bool Input::GamepadConnected() { return S().pad; }
bool Input::GetPadButton(PadButton b) { return S().pad_held[static_cast<int>(b)]; }
bool Input::GetPadButtonDown(PadButton b) { return S().pad_down[static_cast<int>(b)]; }
float Input::GetPadAxis(PadAxis a) { return S().pad_axis[static_cast<int>(a)]; }
Vec2 Input::PadStick(bool right) {
    const auto& a = S().pad_axis;
    // The indices follow the order of PadAxis: LeftX, LeftY, RightX, RightY.
    return right ? Vec2(a[2], a[3]) : Vec2(a[0], a[1]);
}

Vec2 Input::ScreenSize() { return S().screen; }

// Clears what belongs to one frame. Held buttons, pointer position, pad axes and the touches
// themselves carry over, since they last until an event changes them.
void Input::EndFrame() {
    auto& s = S();
    s.down.reset();
    s.up.reset();
    s.mb_down.fill(false);
    s.mb_up.fill(false);
    s.pad_down.fill(false);
    s.mouse_delta = {0, 0};
    s.wheel = 0;
    for (auto& t : s.touches) t.delta = {0, 0};
}

void Input::InjectKey(Key k, bool d) {
    if (!ValidKey(k)) return;
    auto& s = S();
    if (d) {
        // Key repeat does not make a new edge.
        if (!s.held[K(k)]) s.down[K(k)] = true;
        s.held[K(k)] = true;
    } else if (s.held[K(k)]) {
        s.held[K(k)] = false;
        // The up edge needs a key that was held, so a stray release makes none. The down edge is
        // left alone, which lets a quick tap show both edges in one frame.
        s.up[K(k)] = true;
    }
}

void Input::InjectMouseMove(Vec2 p) {
    auto& s = S();
    // Deltas add up over several events in a frame: moves from x 10 to 15 and then to 12 give 5 -
    // 3 = 2.
    s.mouse_delta += p - s.mouse;
    s.mouse = p;
}

// Leaves the pointer position as it is, since relative motion has no place on the screen.
void Input::InjectMouseMotion(Vec2 d) { S().mouse_delta += d; }

void Input::InjectMouseButton(int b, bool d) {
    if (b < 0 || b >= kMouseButtons) return;
    auto& s = S();
    if (d) {
        if (!s.mb_held[b]) s.mb_down[b] = true;
        s.mb_held[b] = true;
    } else if (s.mb_held[b]) {
        s.mb_held[b] = false;
        s.mb_up[b] = true;
    }
}

void Input::InjectWheel(float steps) { S().wheel += steps; }

void Input::InjectTouchDown(int id, Vec2 p) {
    auto& s = S();
    auto it = std::ranges::find(s.touches, id, &Touch::id);
    // A second down for a known id counts as a move, so the list holds one entry per finger and
    // GetTouch order stays by arrival.
    if (it != s.touches.end()) {
        InjectTouchMove(id, p);
        return;
    }
    s.touches.push_back({id, p, {0, 0}});
    // Only the first finger is the pointer; a second one never presses the left button.
    if (s.pointer_touch < 0 && s.touches.size() == 1) {
        s.pointer_touch = id;
        // Sets the position directly instead of through InjectMouseMove, so the jump to where the
        // finger landed does not show up as mouse movement.
        s.mouse = p;
        InjectMouseButton(0, true);
    }
}

void Input::InjectTouchMove(int id, Vec2 p) {
    auto& s = S();
    auto it = std::ranges::find(s.touches, id, &Touch::id);
    if (it == s.touches.end()) return;
    // The delta is taken from the old position, so it has to be updated before the position is
    // overwritten.
    it->delta += p - it->position;
    it->position = p;
    if (id == s.pointer_touch) InjectMouseMove(p);
}

void Input::InjectTouchUp(int id) {
    auto& s = S();
    auto it = std::ranges::find(s.touches, id, &Touch::id);
    if (it == s.touches.end()) return;
    s.touches.erase(it);
    // Lifting the pointer finger releases button 0. Fingers still down do not take over: a new
    // pointer is chosen when a finger lands with no others on the screen.
    if (id == s.pointer_touch) {
        s.pointer_touch = -1;
        InjectMouseButton(0, false);
    }
}

void Input::InjectPadConnected(bool c) {
    auto& s = S();
    s.pad = c;
    // A pad that is gone sends no releases, so held buttons and tilted sticks would otherwise stay
    // on.
    if (!c) {
        s.pad_held.fill(false);
        s.pad_axis.fill(0);
    }
}

void Input::InjectPadButton(PadButton b, bool d) {
    int i = static_cast<int>(b);
    if (i < 0 || i >= static_cast<int>(PadButton::Count)) return;
    auto& s = S();
    if (d && !s.pad_held[i]) s.pad_down[i] = true;
    s.pad_held[i] = d;
}

void Input::InjectPadAxis(PadAxis a, float v) {
    int i = static_cast<int>(a);
    if (i < 0 || i >= static_cast<int>(PadAxis::Count)) return;
    S().pad_axis[i] = math::Clamp(v, -1, 1);
}

void Input::SetScreenSize(Vec2 size) { S().screen = size; }

void Input::Reset() {
    // Everything but the screen size returns to its default, including the cursor flags. Keys that
    // were held produce no up edge.
    auto& s = S();
    Vec2 screen = s.screen;
    s = State{};
    s.screen = screen;
}

}  // namespace engine
