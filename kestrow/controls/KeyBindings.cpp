/*
 * Maps each game action to the keys and pad buttons that trigger it, and answers whether an action
 * is held or just went down. The fixed action list supplies the defaults; BindAll lays the
 * settings store over them and keeps the result in one shared cache, which the queries read.
 * Changes edit that cache in place and write the same lists back to the store, so the two must
 * stay in step. A capturing flag beside the cache silences the input queries while a new key is
 * awaited. The sensitivity, invert and dead zone settings bypass the cache and go to the store on
 * each call.
 */
#include "kestrow/controls/KeyBindings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace Kestrow {

using engine::Key;
using engine::PadButton;
using engine::Settings;

namespace {
// Indexed by the PadButton value, so the order must follow the enum and there must be a name for
// each value below Count. These spellings are also what the store holds, so renaming one makes
// saved bindings that use it unreadable.
constexpr const char* kBindPadNames[] = {"a",
                                         "b",
                                         "x",
                                         "y",
                                         "back",
                                         "guide",
                                         "start",
                                         "left stick",
                                         "right stick",
                                         "left shoulder",
                                         "right shoulder",
                                         "dpad up",
                                         "dpad down",
                                         "dpad left",
                                         "dpad right"};

// What one action is bound to now. An empty list means bound to nothing, which is different from
// following the defaults.
struct BindBound {
    std::vector<Key> keys;
    std::vector<PadButton> buttons;
};

struct BindingCache {
    std::string path;  // the store these were read from
    bool loaded = false;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, BindBound, std::less<>> bound;
    // Not part of what is read from the store: a reload in BindAll leaves it alone, while Forget
    // switches it off.
    bool capturing = false;
};
BindingCache& BindCache() {
    static BindingCache c;
    return c;
}

std::vector<KeyBindings::Action> BindMakeActions() {
    using C = KeyBindings::Context;
    std::vector<KeyBindings::Action> a = {
        {"move_up", "controls.move_up", C::Play, {Key::W}, {}},
        {"move_down", "controls.move_down", C::Play, {Key::S}, {}},
        {"move_left", "controls.move_left", C::Play, {Key::A}, {}},
        {"move_right", "controls.move_right", C::Play, {Key::D}, {}},
        {"look_left", "controls.look_left", C::Play, {Key::Q}, {}},
        {"look_right", "controls.look_right", C::Play, {Key::E}, {}},
        {"act", "controls.act", C::Play, {Key::Space}, {PadButton::A}},
        {"attack", "controls.attack", C::Play, {Key::LeftShift}, {PadButton::X}},
        {"jump", "controls.jump", C::Play, {Key::LeftControl}, {PadButton::B}},
        {"craft", "controls.craft", C::Play, {Key::C}, {PadButton::Y}},
        {"map", "controls.map", C::Play, {Key::M}, {PadButton::Back}},
        {"sort", "controls.sort", C::Play, {Key::R}, {}},
        {"pause", "controls.pause", C::Play, {Key::Escape}, {PadButton::Start}},
        {"select", "controls.select", C::Panel, {Key::Return}, {PadButton::A}},
        {"use", "controls.use", C::Panel, {Key::RightShift}, {PadButton::RightShoulder}},
        {"cancel", "controls.cancel", C::Panel, {Key::Backspace}, {PadButton::B}},
    };
    // Action holds bare char pointers, so the generated names need storage that outlives this
    // call. Both vectors are complete before a c_str() is taken, since growing one later could
    // move its strings and leave the pointers dangling.
    static const std::vector<std::string> slot_names = [] {
        std::vector<std::string> v;
        for (int i = 1; i <= KeyBindings::kQuickSlots; ++i) v.push_back("slot_" + std::to_string(i));
        return v;
    }();
    static const std::vector<std::string> slot_texts = [] {
        std::vector<std::string> v;
        for (int i = 1; i <= KeyBindings::kQuickSlots; ++i) v.push_back("controls.slot_" + std::to_string(i));
        return v;
    }();
    for (int i = 0; i < KeyBindings::kQuickSlots; ++i) {
        // Slots follow the number row: index 0 is key 1, index 8 is key 9, and index 9 (slot_10)
        // takes key 0. The addition relies on Alpha1 to Alpha9 being consecutive in the enum.
        const Key k = i == 9 ? Key::Alpha0 : static_cast<Key>(static_cast<int>(Key::Alpha1) + i);
        a.push_back({slot_names[i].c_str(), slot_texts[i].c_str(), C::Play, {k}, {}});
    }
    return a;
}

// For example "bind.act" for keys and "bind.act.pad" for buttons.
std::string BindStoreKey(std::string_view action, KeyBindings::Device d) {
    return "bind." + std::string(action) + (d == KeyBindings::Device::Pad ? ".pad" : "");
}

// Splits at commas and drops empty pieces, so "w,,q" gives w and q, and an empty string gives an
// empty list.
std::vector<std::string> BindSplitNames(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    // At the last piece comma becomes s.size(), which moves at one past the size and ends the
    // loop. When at equals the size, after a trailing comma, the piece is empty and is skipped.
    while (at <= s.size()) {
        size_t comma = s.find(',', at);
        if (comma == std::string::npos) comma = s.size();
        if (comma > at) out.push_back(s.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// One action's bindings from the store; a damaged value falls back to the defaults, logged.
BindBound BindLoad(const KeyBindings::Action& a) {
    // Start from the defaults, so a device with no entry in the store keeps them.
    BindBound b{a.keys, a.buttons};
    const std::string keys = BindStoreKey(a.name, KeyBindings::Device::Keys);
    // HasKey separates an action the player cleared from one never touched: a stored empty value
    // loads as an empty list, a missing one leaves the default.
    if (Settings::HasKey(keys)) {
        std::vector<Key> got;
        bool bad = false;
        for (const std::string& n : BindSplitNames(Settings::GetString(keys))) {
            const Key k = engine::KeyFromName(n);
            bad = bad || k == Key::None;
            if (k != Key::None) got.push_back(k);
        }
        // One unknown name rejects the whole list, not just that name, so "w,foo" gives the
        // default keys. Keys and buttons are judged apart, so damage to one leaves the other as
        // stored.
        if (bad)
            engine::Log::Warning("Settings: " + keys + " names an unknown key; using the default");
        else
            b.keys = got;
    }
    const std::string pad = BindStoreKey(a.name, KeyBindings::Device::Pad);
    if (Settings::HasKey(pad)) {
        std::vector<PadButton> got;
        bool bad = false;
        for (const std::string& n : BindSplitNames(Settings::GetString(pad))) {
            const PadButton p = KeyBindings::ButtonFromName(n);
            bad = bad || p == PadButton::Count;
            if (p != PadButton::Count) got.push_back(p);
        }
        if (bad)
            engine::Log::Warning("Settings: " + pad + " names an unknown button; using the default");
        else
            b.buttons = got;
    }
    return b;
}

// Each access to the bindings comes through here, so a changed settings path is noticed at the
// next use. A reload clears the map, and pointers or references into its entries taken earlier are
// then dead.
std::map<std::string, BindBound, std::less<>>& BindAll() {
    BindingCache& c = BindCache();
    if (!c.loaded || c.path != Settings::Path()) {
        c.bound.clear();
        for (const KeyBindings::Action& a : KeyBindings::Actions()) c.bound[a.name] = BindLoad(a);
        c.path = Settings::Path();
        c.loaded = true;
    }
    return c.bound;
}

// Null for a name that is not an action. The pointer leads into the cache and lasts until the next
// reload or Forget.
const BindBound* BindBoundOf(std::string_view action) {
    auto& m = BindAll();
    auto it = m.find(action);
    return it == m.end() ? nullptr : &it->second;
}

// Writes both devices' lists from the cache, so the cache must be changed first. An empty list is
// written as an empty string, which BindLoad reads back as no binding.
void BindStore(std::string_view action) {
    const BindBound* b = BindBoundOf(action);
    if (!b) return;
    std::string keys, pad;
    for (Key k : b->keys) keys += (keys.empty() ? "" : ",") + std::string(engine::KeyName(k));
    for (PadButton p : b->buttons) pad += (pad.empty() ? "" : ",") + std::string(KeyBindings::ButtonName(p));
    Settings::SetString(BindStoreKey(action, KeyBindings::Device::Keys), keys);
    Settings::SetString(BindStoreKey(action, KeyBindings::Device::Pad), pad);
}

// The member pointer picks keys or buttons, so one search serves both devices. It returns the
// first match in list order and skips the action itself, so binding a key again to its own action
// is no conflict. A on the pad serves both act and select by default without a conflict, because
// their contexts differ.
template <typename T>
std::string BindFindConflict(std::string_view action, T value, std::vector<T> BindBound::*field) {
    const KeyBindings::Action* self = KeyBindings::Find(action);
    if (!self) return "";
    for (const KeyBindings::Action& a : KeyBindings::Actions()) {
        if (a.name == action || a.context != self->context) continue;
        const BindBound* b = BindBoundOf(a.name);
        if (b && std::find((b->*field).begin(), (b->*field).end(), value) != (b->*field).end()) return a.name;
    }
    return "";
}

// Replaces the whole list of one device with a single value. With the defaults, setting act to
// Left Shift with swap finds attack, takes Left Shift from it, gives it Space, and returns
// "attack". Without swap, attack would be left with no key. An unknown action changes nothing and
// returns "", the same answer as no conflict.
template <typename T>
std::string BindSetOne(std::string_view action, T value, bool swap, std::vector<T> BindBound::*field) {
    if (!KeyBindings::Find(action)) return "";
    const std::string other = BindFindConflict(action, value, field);
    auto& m = BindAll();
    // Find has succeeded and BindAll makes an entry for each listed action, so this lookup needs
    // no check against end().
    BindBound& mine = m.find(action)->second;
    // A copy, because the list is overwritten below, and the swap hands over everything that was
    // in it.
    const std::vector<T> old = mine.*field;
    if (!other.empty()) {
        std::vector<T>& theirs = m.find(other)->second.*field;
        std::erase(theirs, value);
        // The other action takes over what this one had, unless that is the same value again.
        if (swap)
            for (T o : old)
                if (o != value && std::find(theirs.begin(), theirs.end(), o) == theirs.end())
                    theirs.push_back(o);
        BindStore(other);
    }
    mine.*field = {value};
    BindStore(action);
    return other;
}
}  // namespace

const std::vector<KeyBindings::Action>& KeyBindings::Actions() {
    static const std::vector<Action> actions = BindMakeActions();
    return actions;
}

const KeyBindings::Action* KeyBindings::Find(std::string_view name) {
    for (const Action& a : Actions())
        if (a.name == name) return &a;
    return nullptr;
}

// An index outside 0 to 9 gives an empty string. That matches no action, so the input queries
// answer false for it.
const std::string& KeyBindings::QuickSlotAction(int index) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int i = 1; i <= kQuickSlots; ++i) v.push_back("slot_" + std::to_string(i));
        return v;
    }();
    static const std::string none;
    return index >= 0 && index < kQuickSlots ? names[static_cast<size_t>(index)] : none;
}

// An unknown action gives a shared empty list. Otherwise the reference leads into the cache, so
// copy the list if it must outlast a rebind, a reload or Forget.
const std::vector<Key>& KeyBindings::Keys(std::string_view action) {
    static const std::vector<Key> none;
    const BindBound* b = BindBoundOf(action);
    return b ? b->keys : none;
}

const std::vector<PadButton>& KeyBindings::Buttons(std::string_view action) {
    static const std::vector<PadButton> none;
    const BindBound* b = BindBoundOf(action);
    return b ? b->buttons : none;
}

bool KeyBindings::Held(std::string_view action) {
    if (Capturing()) return false;
    for (Key k : Keys(action))
        if (engine::Input::GetKey(k)) return true;
    // Buttons count only while a controller is connected; the keys above were already asked either
    // way.
    if (engine::Input::GamepadConnected())
        for (PadButton p : Buttons(action))
            if (engine::Input::GetPadButton(p)) return true;
    return false;
}

// The keyboard half of Down, separate so that a caller with its own pad path, as PlayerControls
// has, does not read the pad here.
bool KeyBindings::KeyDown(std::string_view action) {
    if (Capturing()) return false;
    for (Key k : Keys(action))
        if (engine::Input::GetKeyDown(k)) return true;
    return false;
}

bool KeyBindings::PadDown(std::string_view action) {
    if (Capturing() || !engine::Input::GamepadConnected()) return false;
    for (PadButton p : Buttons(action))
        if (engine::Input::GetPadButtonDown(p)) return true;
    return false;
}

bool KeyBindings::Down(std::string_view action) { return KeyDown(action) || PadDown(action); }

std::string KeyBindings::Conflict(std::string_view action, Key key) {
    return BindFindConflict(action, key, &BindBound::keys);
}
std::string KeyBindings::Conflict(std::string_view action, PadButton button) {
    return BindFindConflict(action, button, &BindBound::buttons);
}

std::string KeyBindings::SetKey(std::string_view action, Key key, bool swap) {
    return BindSetOne(action, key, swap, &BindBound::keys);
}
std::string KeyBindings::SetButton(std::string_view action, PadButton button, bool swap) {
    return BindSetOne(action, button, swap, &BindBound::buttons);
}

// Stores an empty list rather than deleting the entry. A deleted entry would bring the defaults
// back at the next load.
void KeyBindings::Clear(std::string_view action, Device device) {
    auto& m = BindAll();
    auto it = m.find(action);
    if (it == m.end()) return;
    if (device == Device::Keys)
        it->second.keys.clear();
    else
        it->second.buttons.clear();
    BindStore(action);
}

// Deletes the entries instead of writing the defaults out, so these actions follow the default
// list again on later loads. The cache must be set by hand as well, since BindAll does not reload
// while the path stays the same.
void KeyBindings::Reset(Device device) {
    auto& m = BindAll();
    for (const Action& a : Actions()) {
        Settings::DeleteKey(BindStoreKey(a.name, device));
        if (device == Device::Keys)
            m[a.name].keys = a.keys;
        else
            m[a.name].buttons = a.buttons;
    }
}

void KeyBindings::ResetAll() {
    Reset(Device::Keys);
    Reset(Device::Pad);
}

// Drops only the memory copy and ends any capture; the store is untouched. Lists returned earlier
// by Keys or Buttons must not be used after this.
void KeyBindings::Forget() {
    BindCache().loaded = false;
    BindCache().bound.clear();
    BindCache().capturing = false;
}

// Count and values outside the table give an empty name.
std::string_view KeyBindings::ButtonName(PadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < static_cast<int>(PadButton::Count) ? kBindPadNames[i] : "";
}

// Ignores case, so "DPad Up" matches "dpad up". Count doubles as the not-found answer, which
// BindLoad uses to detect a damaged entry.
PadButton KeyBindings::ButtonFromName(std::string_view name) {
    std::string low(name);
    // tolower is undefined for negative values, which a plain char may hold, hence the cast
    // through unsigned char.
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
        if (low == kBindPadNames[i]) return static_cast<PadButton>(i);
    return PadButton::Count;
}

// Raises the first letter and each letter after a space, so "left shift" becomes "Left Shift".
std::string KeyBindings::KeyLabel(Key k) {
    std::string s(engine::KeyName(k));
    bool start = true;
    for (char& c : s) {
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return s;
}

bool KeyBindings::Capturing() { return BindCache().capturing; }
void KeyBindings::SetCapturing(bool on) { BindCache().capturing = on; }

float KeyBindings::Sensitivity() {
    const float v = Settings::GetFloat(kSensitivity, 1);
    // Checked on reading too, since the store may hold any number: 5 reads as 3. The finite test
    // comes first because clamp would let NaN through.
    return std::isfinite(v) ? std::clamp(v, 0.2f, 3.0f) : 1.0f;
}
void KeyBindings::SetSensitivity(float v) {
    Settings::SetFloat(kSensitivity, std::clamp(std::isfinite(v) ? v : 1.0f, 0.2f, 3.0f));
}
bool KeyBindings::InvertY() { return Settings::GetInt(kInvertY, 0) != 0; }
void KeyBindings::SetInvertY(bool on) { Settings::SetInt(kInvertY, on ? 1 : 0); }
float KeyBindings::DeadZone() {
    const float v = Settings::GetFloat(kDeadZone, 0.15f);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 0.5f) : 0.15f;
}
void KeyBindings::SetDeadZone(float v) {
    Settings::SetFloat(kDeadZone, std::clamp(std::isfinite(v) ? v : 0.15f, 0.0f, 0.5f));
}

// With a zone of 0.15, a push of length 0.575 becomes (0.575 - 0.15) / 0.85 = 0.5 in the same
// direction. Without the rescale the value would jump from 0 to 0.15 at the edge.
engine::Vec2 KeyBindings::ApplyDeadZone(engine::Vec2 v) {
    const float dz = DeadZone();
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len <= dz || len <= 0) return engine::Vec2(0);
    // DeadZone is at most 0.5, so the divisor cannot reach zero. The cap at 1 handles corners: (1,
    // 1) has length 1.41 and would otherwise come out near 1.49.
    const float scaled = std::min(1.0f, (len - dz) / (1 - dz));
    return v * (scaled / len);
}

}  // namespace Kestrow
