/*
 * Moves, scales, fades and hides the touch controls, and keeps named layouts as JSON in one
 * settings string. A layout maps control ids to offsets from the place the HUD chose, which a mark
 * component records before the first move. The layout shown is the unsaved draft if there is one,
 * otherwise the stored current layout; a keeper component compares it each frame with what it last
 * placed. Apply moves the controls in order to measure them, so it puts the earlier layout back
 * when its check fails. The draft, the editing flag and the cached layout are function statics
 * shared by all callers.
 */
#include "kestrow/ui/TouchLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "kestrow/controls/JoystickMobile.h"
#include "kestrow/ui/TheUI.h"

namespace Kestrow {

using Json = nlohmann::json;
using engine::Vec2;

namespace {

struct TouchControlDef {
    // Also the key in stored and exported layouts: after a rename, FromJson rejects a layout that
    // still uses the old id.
    const char* id;
    // Rectangles under the HUD root that move together (the first is the control's own);
    // empty for the stick, which lives on its own canvas.
    std::vector<const char*> paths;
};

const std::vector<TouchControlDef>& TouchControlDefs() {
    static const std::vector<TouchControlDef> defs = {
        {"stick", {}},
        {"act", {"GameplayUI/PlayerUI/ActButton"}},
        {"attack", {"GameplayUI/PlayerUI/AttackButton"}},
        {"jump", {"GameplayUI/PlayerUI/JumpButton"}},
        {"quickbar", {"GameplayUI/PlayerUI/InventoryPanel"}},
        {"craft", {"GameplayUI/PlayerUI/CraftButton"}},
        {"pause", {"GameplayUI/PlayerUI/PauseButton"}},
        {"map", {"GameplayUI/PlayerUI/Minimap/MapButton"}},
        {"minimap", {"GameplayUI/PlayerUI/Minimap/Frame", "GameplayUI/PlayerUI/Minimap/View"}},
    };
    return defs;
}

// Remembers where the HUD itself put a rectangle, so a layout is always an offset from it.
class TouchLayoutMark : public engine::Component {
public:
    Vec2 base_position{0};
    engine::Vec3 base_scale{1};
    std::vector<engine::Ref<engine::UiAlphaGroup>> groups;  // the ones the opacity drives
    bool hidden_by_layout = false;
    bool shown_for_editing = false;  // the HUD had it hidden; the editor shows it anyway
    bool base_fixed = false;         // the stick's own fixed_position
};

// The rectangles of one control as found right now. An empty list means the control is not there
// at the moment, and callers skip it.
struct TouchControlParts {
    std::vector<engine::UiRect*> rects;
    JoystickMobile* stick = nullptr;
};

TouchControlParts TouchLayoutPartsOf(const TouchControlDef& def) {
    TouchControlParts parts;
    // An empty path list is what marks the stick, which is found through its own class and not
    // under the HUD root.
    if (def.paths.empty()) {
        parts.stick = JoystickMobile::Get();
        if (parts.stick && parts.stick->rect) parts.rects.push_back(parts.stick->rect.get());
        return parts;
    }
    TheUI* ui = TheUI::Get();
    if (!ui) return parts;
    for (const char* p : def.paths)
        if (engine::Transform* t = ui->GetTransform().Find(p))
            if (auto* r = t->GetObject()->GetComponent<engine::UiRect>()) parts.rects.push_back(r);
    return parts;
}

// The mark takes the rectangle's present position and scale as its base, so the first call must
// come before the layout moves anything. Later calls return the same mark, and placing a layout
// twice therefore does not add its offset twice.
TouchLayoutMark& TouchLayoutMarkOf(engine::UiRect& r) {
    auto* m = r.GetObject()->GetComponent<TouchLayoutMark>();
    if (!m) {
        m = r.GetObject()->AddComponent<TouchLayoutMark>();
        m->base_position = r.anchored_position;
        m->base_scale = r.GetObject()->GetTransform().LocalScale();
        if (auto* stick = r.GetObject()->GetComponent<JoystickMobile>())
            m->base_fixed = stick->fixed_position;
    }
    return *m;
}

// Whether hidden controls are shown faintly for editing. Changing it through SetShowHidden also
// places everything again.
bool& TouchLayoutGhosts() {
    static bool show = false;
    return show;
}

// Shows an object that is switched off while editing and remembers having done so, so that only
// those objects are switched off again afterwards.
void TouchLayoutShowForEditing(engine::Object& o, TouchLayoutMark& m) {
    if (TouchLayoutGhosts() && !o.ActiveSelf()) {
        o.SetActive(true);
        m.shown_for_editing = true;
    } else if (!TouchLayoutGhosts() && m.shown_for_editing) {
        // The object may already have been switched off by the layout or by other code.
        if (o.ActiveSelf()) o.SetActive(false);
        m.shown_for_editing = false;
    }
}

constexpr float kTouchLayoutGhostAlpha = 0.3f;

void TouchLayoutPlace(const TouchControlParts& parts, const ControlPlace& asked) {
    ControlPlace place = asked;
    // While editing, a hidden control is treated as a faint visible one, so the code below
    // switches it on. Once editing ends, the same layout hides it again.
    if (place.hidden && TouchLayoutGhosts()) {
        place.hidden = false;
        place.opacity = kTouchLayoutGhostAlpha;
    }
    if (parts.rects.empty()) return;
    // The offsets of grouped parts are measured from the first rectangle's base. With bases (100,
    // 50) and (140, 50), scale 1.5 and x 10, the parts land at (110, 50) and (170, 50): the gap of
    // 40 grows to 60.
    const Vec2 origin = TouchLayoutMarkOf(*parts.rects.front()).base_position;
    for (engine::UiRect* r : parts.rects) {
        TouchLayoutMark& m = TouchLayoutMarkOf(*r);
        // Grouped parts scale about the first one's pivot so they keep their arrangement.
        r->SetAnchoredPosition(origin + (m.base_position - origin) * place.scale + Vec2(place.x, place.y));
        r->GetObject()->GetTransform().SetLocalScale(m.base_scale * place.scale);
        engine::Object* o = r->GetObject();
        // The stick takes its opacity as a value of its own; the other controls are faded through
        // alpha groups.
        if (parts.stick) {
            parts.stick->opacity = place.opacity;
            parts.stick->show_at_rest = TouchLayoutGhosts();
            // A stick the player put somewhere stays there (shown) rather than jumping under the finger.
            parts.stick->fixed_position = m.base_fixed || place.x != 0 || place.y != 0 || place.scale != 1;
        } else {
            // The groups are collected once. A second search would find the group added here and
            // mistake it for the panel's own.
            if (m.groups.empty()) {
                // A panel fades its own group, so the layout's opacity goes on its children.
                if (!o->GetComponent<engine::UiAlphaGroup>()) {
                    m.groups.push_back(o->AddComponent<engine::UiAlphaGroup>());
                } else {
                    for (engine::Transform* child : o->GetTransform().Children()) {
                        auto* g = child->GetObject()->GetComponent<engine::UiAlphaGroup>();
                        m.groups.push_back(g ? g : child->GetObject()->AddComponent<engine::UiAlphaGroup>());
                    }
                }
            }
            for (const engine::Ref<engine::UiAlphaGroup>& g : m.groups)
                if (g) g->SetAlpha(place.opacity);
        }
        // The flag is set only if the layout itself did the hiding, so something the HUD had
        // already switched off is not switched on when the layout stops hiding it.
        if (place.hidden && o->ActiveSelf()) {
            o->SetActive(false);
            m.hidden_by_layout = true;
        }
        if (!place.hidden && m.hidden_by_layout) {
            o->SetActive(true);
            m.hidden_by_layout = false;
        }
        // This runs after the layout's own switching. Earlier, it would take a control hidden by
        // the layout for one hidden by the HUD and mark it wrongly.
        TouchLayoutShowForEditing(*o, m);
    }
    // The resting position is asked for after the rectangle has moved, so that it matches the new
    // place.
    if (parts.stick) parts.stick->joystick_pos = parts.stick->RestingScreenPosition();
}

// The bounds of one control or fixed HUD element in screen coordinates.
struct TouchScreenBox {
    std::string id;
    Vec2 min, max;
};

// What the HUD shows that no layout moves; a control may not lie on these either.
const char* const kTouchLayoutFixed[] = {"GameplayUI/PlayerUI/Status", "GameplayUI/PlayerUI/Clock",
                                         "GameplayUI/PlayerUI/Gold", "GameplayUI/PlayerUI/EquipPanel"};

// Widens min and max to take in the rectangle, so a caller can join several by passing the same
// pair again. Returns false and leaves them alone when there is no canvas.
bool TouchLayoutBoxOf(engine::UiRect& r, Vec2& min, Vec2& max) {
    engine::UiCanvas* c = r.Canvas();
    if (!c) return false;
    // Apply measures in the same call that moved the controls, so the canvas and the rectangle are
    // brought up to date first.
    c->PlaceRoot();
    r.Recalculate();
    const Vec2 a = c->CanvasToScreen(r.ToCanvas().Apply(r.RectMin()));
    const Vec2 b = c->CanvasToScreen(r.ToCanvas().Apply(r.RectMax()));
    // Either corner may be the smaller one after the conversion to the screen, so both go into the
    // minimum and the maximum.
    min = glm::min(min, glm::min(a, b));
    max = glm::max(max, glm::max(a, b));
    return true;
}

std::vector<TouchScreenBox> TouchLayoutFixedBoxes() {
    std::vector<TouchScreenBox> boxes;
    TheUI* ui = TheUI::Get();
    if (!ui) return boxes;
    for (const char* path : kTouchLayoutFixed) {
        engine::Transform* t = ui->GetTransform().Find(path);
        auto* r = t ? t->GetObject()->GetComponent<engine::UiRect>() : nullptr;
        if (!r || !t->GetObject()->ActiveInHierarchy()) continue;
        TouchScreenBox box{t->GetObject()->name, Vec2(1e9f), Vec2(-1e9f)};
        if (TouchLayoutBoxOf(*r, box.min, box.max)) boxes.push_back(box);
    }
    return boxes;
}

// Gives one box per control, joined over its parts. With shown_only, parts that are switched off
// do not count, and a control with no part left gives no box.
std::vector<TouchScreenBox> TouchLayoutMeasure(bool shown_only) {
    std::vector<TouchScreenBox> boxes;
    for (const TouchControlDef& def : TouchControlDefs()) {
        TouchControlParts parts = TouchLayoutPartsOf(def);
        if (parts.rects.empty()) continue;
        // The box starts inside out, so the first rectangle sets all four bounds. If nothing was
        // measured it stays that way and must not be returned, which is what any guards.
        TouchScreenBox box{def.id, Vec2(1e9f), Vec2(-1e9f)};
        bool any = false;
        for (engine::UiRect* r : parts.rects) {
            if (shown_only && !r->GetObject()->ActiveSelf()) continue;
            if (TouchLayoutBoxOf(*r, box.min, box.max)) any = true;
        }
        if (any) boxes.push_back(box);
    }
    return boxes;
}

// The layout being edited and not yet saved. While it holds a value, Shown returns it in place of
// the stored one.
std::optional<TouchLayoutMap>& TouchLayoutDraft() {
    static std::optional<TouchLayoutMap> draft;
    return draft;
}

// Goes through every control and not just those in the map, so a control missing from the layout
// returns to its default place.
void TouchLayoutPlaceAll(const TouchLayoutMap& l) {
    for (const TouchControlDef& def : TouchControlDefs()) {
        auto it = l.find(def.id);
        TouchLayoutPlace(TouchLayoutPartsOf(def), it == l.end() ? ControlPlace{} : it->second);
    }
}

// Keeps the layout on the HUD: controls made later (the minimap) take their place when they
// appear, and hidden controls stay hidden when other code shows them.
class TouchLayoutKeeper : public engine::Component {
public:
    // Places the whole layout when it differs from the last one placed, when the editing flag has
    // changed, or when a rectangle without a mark has turned up. On other frames it only corrects
    // objects that other code has switched on or off.
    void LateUpdate() override {
        const TouchLayoutMap shown = TouchLayout::Shown();
        bool fresh = !applied_ || *applied_ != shown || ghosts_ != TouchLayoutGhosts();
        ghosts_ = TouchLayoutGhosts();
        for (const TouchControlDef& def : TouchControlDefs())
            for (engine::UiRect* r : TouchLayoutPartsOf(def).rects)
                if (!r->GetObject()->GetComponent<TouchLayoutMark>()) fresh = true;
        if (fresh) {
            TouchLayoutPlaceAll(shown);
            applied_ = shown;
            return;
        }
        if (ghosts_)
            for (const TouchControlDef& def : TouchControlDefs())
                for (engine::UiRect* r : TouchLayoutPartsOf(def).rects)
                    TouchLayoutShowForEditing(*r->GetObject(), TouchLayoutMarkOf(*r));
        for (const auto& [id, place] : shown) {
            if (!place.hidden || ghosts_) continue;
            for (const TouchControlDef& def : TouchControlDefs())
                if (id == def.id)
                    for (engine::UiRect* r : TouchLayoutPartsOf(def).rects)
                        if (r->GetObject()->ActiveSelf()) r->GetObject()->SetActive(false);
        }
    }

private:
    // Empty until the first placement, which forces one on the first frame.
    std::optional<TouchLayoutMap> applied_;
    bool ghosts_ = false;
};

constexpr char kTouchLayoutB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard Base64. bits is the number of unread bits in val minus 6, so a character can be taken
// whenever it is not negative. For the single byte 65, bits becomes 2 and 65 >> 2 = 16 gives Q;
// the two bits left over are filled with zeros to 16 again, and padding makes QQ==.
std::string TouchLayoutEncode(const std::string& in) {
    std::string out;
    int val = 0, bits = -6;
    for (unsigned char c : in) {
        val = (val << 8) + c;
        bits += 8;
        while (bits >= 0) {
            out.push_back(kTouchLayoutB64[(val >> bits) & 0x3F]);
            bits -= 6;
        }
    }
    if (bits > -6) out.push_back(kTouchLayoutB64[((val << 8) >> (bits + 8)) & 0x3F]);
    while (out.size() % 4) out.push_back('=');
    return out;
}

// The reverse of TouchLayoutEncode, which returns nothing for malformed text. For QQ== the two
// values of 16 make 1040 with bits at 4, and 1040 >> 4 = 65 is the byte.
std::optional<std::string> TouchLayoutDecode(const std::string& in) {
    if (in.empty() || in.size() % 4) return std::nullopt;
    std::string out;
    int val = 0, bits = -8;
    size_t pad = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '=') {
            // Padding may stand only in the last two places, and the check below refuses any other
            // character after it.
            if (i + 2 < in.size()) return std::nullopt;
            ++pad;
            continue;
        }
        if (pad) return std::nullopt;
        // The length of 64 leaves out the string's closing zero, so a zero byte in the input is
        // not taken for a valid character.
        const char* p = std::char_traits<char>::find(kTouchLayoutB64, 64, c);
        if (!p) return std::nullopt;
        val = (val << 6) + int(p - kTouchLayoutB64);
        bits += 6;
        if (bits >= 0) {
            out.push_back(char((val >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

// Reads the whole store and repairs its outline: the result is always an object with an object
// "layouts" and a string "current". Callers index these keys without checking, some on a const
// object, where a missing key would be undefined behaviour.
Json TouchLayoutStore() {
    const std::string raw = engine::Settings::GetString(TouchLayout::kSettingsKey, "");
    // Parsing without exceptions turns bad text into a discarded value, which then fails the
    // object test below.
    Json j = raw.empty() ? Json::object() : Json::parse(raw, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Warning("The stored touch layouts do not read; the default layout is used");
        j = Json::object();
    }
    if (!j.contains("layouts") || !j["layouts"].is_object()) j["layouts"] = Json::object();
    if (!j.contains("current") || !j["current"].is_string()) j["current"] = TouchLayout::kDefaultName;
    return j;
}

void TouchLayoutWrite(const Json& j) { engine::Settings::SetString(TouchLayout::kSettingsKey, j.dump()); }

bool TouchLayoutGoodName(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    // The byte is taken as unsigned because, where char is signed, the bytes of non-ASCII
    // characters would be negative and count as control characters.
    return std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20; });
}

}  // namespace

const std::vector<std::string>& TouchLayout::Controls() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const TouchControlDef& d : TouchControlDefs()) v.push_back(d.id);
        return v;
    }();
    return ids;
}

bool TouchLayout::IsControl(const std::string& id) {
    const auto& c = Controls();
    return std::find(c.begin(), c.end(), id) != c.end();
}

Json TouchLayout::ToJson(const TouchLayoutMap& layout) {
    Json j = Json::object();
    const ControlPlace def;
    for (const auto& [id, p] : layout) {
        // Controls at their default place are left out; on loading, a missing control means the
        // same thing.
        if (p == def) continue;
        // The order is x, y, scale in percent, hidden, opacity in percent, and FromJson reads by
        // position. Offset (12.4, -30), scale 1.25, shown, opacity 0.8 is written as [12, -30,
        // 125, 0, 80], so fractions of an offset are lost.
        j[id] = Json::array({std::lround(p.x), std::lround(p.y), std::lround(p.scale * 100), p.hidden ? 1 : 0,
                             std::lround(p.opacity * 100)});
    }
    return j;
}

// Accepts a layout whole or not at all: the first bad control sets error and nothing is returned.
// Stored layouts and imported text both pass through here.
std::optional<TouchLayoutMap> TouchLayout::FromJson(const Json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a layout is an object of controls";
        return std::nullopt;
    }
    TouchLayoutMap out;
    for (const auto& [id, v] : j.items()) {
        if (!IsControl(id)) {
            error = "unknown control \"" + id + "\"";
            return std::nullopt;
        }
        if (!v.is_array() || v.size() != 5 ||
            !std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_number_integer(); })) {
            error = "control \"" + id + "\" needs five whole numbers";
            return std::nullopt;
        }
        ControlPlace p;
        p.x = v[0].get<float>();
        p.y = v[1].get<float>();
        p.scale = v[2].get<float>() / 100;
        const int hidden = v[3].get<int>();
        p.opacity = v[4].get<float>() / 100;
        // The small margins let through a percentage that lands just beside its limit after the
        // division in floating point.
        if (std::abs(p.x) > kMaxOffset || std::abs(p.y) > kMaxOffset || p.scale < kMinScale - 1e-4f ||
            p.scale > kMaxScale + 1e-4f || (hidden != 0 && hidden != 1) || p.opacity < kMinOpacity - 1e-4f ||
            p.opacity > 1 + 1e-4f) {
            error = "control \"" + id + "\" has a value out of range";
            return std::nullopt;
        }
        p.hidden = hidden == 1;
        out[id] = p;
    }
    return out;
}

std::vector<std::string> TouchLayout::Names() {
    std::vector<std::string> names{kDefaultName};
    const Json store = TouchLayoutStore();
    // The default comes first and is never read from the store, so a stored entry under its name
    // is passed over.
    for (const auto& [name, v] : store["layouts"].items())
        if (name != kDefaultName) names.push_back(name);
    return names;
}

std::string TouchLayout::Current() {
    const std::string name = TouchLayoutStore()["current"].get<std::string>();
    // Falls back to the default when the stored choice has been removed or does not read.
    return Find(name) ? name : kDefaultName;
}

// The default layout is an empty map, which leaves each control where the HUD put it.
std::optional<TouchLayoutMap> TouchLayout::Find(const std::string& name) {
    if (name == kDefaultName) return TouchLayoutMap{};
    const Json store = TouchLayoutStore();
    auto it = store["layouts"].find(name);
    if (it == store["layouts"].end()) return std::nullopt;
    std::string error;
    auto layout = FromJson(*it, error);
    if (!layout) engine::Log::Warning("The touch layout \"" + name + "\" does not read: " + error);
    return layout;
}

TouchLayoutMap TouchLayout::CurrentLayout() {
    // The HUD asks every frame; read the store again only when it changed.
    static std::string cached_raw = "\x01";
    // The first call must load even when nothing is stored, so the remembered text starts as
    // something other than the empty string.
    static TouchLayoutMap cached;
    const std::string raw = engine::Settings::GetString(kSettingsKey, "");
    if (raw != cached_raw) {
        cached = Find(Current()).value_or(TouchLayoutMap{});
        cached_raw = raw;
    }
    return cached;
}

// Returns an empty string on success, as do Use, Remove, Edit and SaveDraft. An existing layout of
// the same name is overwritten.
std::string TouchLayout::Save(const std::string& name, const TouchLayoutMap& layout) {
    if (!TouchLayoutGoodName(name)) return "a layout name has 1 to 32 characters";
    if (name == kDefaultName) return "the default layout cannot be changed";
    Json store = TouchLayoutStore();
    store["layouts"][name] = ToJson(layout);
    TouchLayoutWrite(store);
    return "";
}

std::string TouchLayout::Use(const std::string& name) {
    auto layout = Find(name);
    if (!layout) return "no layout named \"" + name + "\"";
    std::string offender;
    // The choice is stored only once the layout has passed on the present screen; on failure the
    // store and the draft stay as they were.
    if (std::string e = Apply(*layout, &offender); !e.empty()) return e;
    Json store = TouchLayoutStore();
    store["current"] = name;
    TouchLayoutWrite(store);
    TouchLayoutDraft().reset();
    return "";
}

std::string TouchLayout::Remove(const std::string& name) {
    if (name == kDefaultName) return "the default layout cannot be removed";
    Json store = TouchLayoutStore();
    if (!store["layouts"].contains(name)) return "no layout named \"" + name + "\"";
    store["layouts"].erase(name);
    // The current name must not point at the erased layout. The controls are not moved here; the
    // keeper sees the changed store on its next frame.
    if (store["current"] == name) store["current"] = kDefaultName;
    TouchLayoutWrite(store);
    return "";
}

std::string TouchLayout::Export(const TouchLayoutMap& layout) {
    return std::string(kTextPrefix) + TouchLayoutEncode(ToJson(layout).dump());
}

// Checks in turn the length, the prefix, the Base64, the JSON and the values. The layout is only
// returned, neither saved nor placed.
std::optional<TouchLayoutMap> TouchLayout::Import(const std::string& raw, std::string& error) {
    std::string text = raw;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(0, 1);
    if (text.size() > 4096) {
        error = "the text is too long to be a layout";
        return std::nullopt;
    }
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    if (text.rfind(kTextPrefix, 0) != 0) {
        error = "the text is not a layout (it must start with " + std::string(kTextPrefix) + ")";
        return std::nullopt;
    }
    auto bytes = TouchLayoutDecode(text.substr(std::string(kTextPrefix).size()));
    if (!bytes) {
        error = "the layout text is damaged";
        return std::nullopt;
    }
    Json j = Json::parse(*bytes, nullptr, false);
    if (j.is_discarded()) {
        error = "the layout text is damaged";
        return std::nullopt;
    }
    return FromJson(j, error);
}

// Returns an empty string if each visible control lies on the screen and clear of the others and
// of the fixed HUD parts. Otherwise it names the first problem, sets offender if given, and places
// the earlier layout again.
std::string TouchLayout::Apply(const TouchLayoutMap& layout, std::string* offender) {
    const TouchLayoutMap before = Shown();
    TouchLayoutPlaceAll(layout);
    std::vector<TouchScreenBox> boxes = TouchLayoutMeasure(true);
    std::string error;
    for (const TouchScreenBox& b : boxes) {
        auto it = layout.find(b.id);
        // While editing, hidden controls are switched on and therefore measured, so they have to
        // be skipped by what the layout says.
        if (it != layout.end() && it->second.hidden) continue;
        const engine::Vec2 screen = engine::UiSystem::Get().ScreenSize();
        // Half a unit of overhang is allowed for rounding.
        if (b.min.x < -0.5f || b.min.y < -0.5f || b.max.x > screen.x + 0.5f || b.max.y > screen.y + 0.5f) {
            error = "the control \"" + b.id + "\" would be off the screen";
            if (offender) *offender = b.id;
            break;
        }
        for (const TouchScreenBox& o : boxes) {
            if (&o == &b || o.id == b.id) continue;
            auto ot = layout.find(o.id);
            if (ot != layout.end() && ot->second.hidden) continue;
            // Touching edges count as apart: a box ending at x 100 may stand beside one starting
            // at x 100.
            const bool apart =
                b.max.x <= o.min.x || o.max.x <= b.min.x || b.max.y <= o.min.y || o.max.y <= b.min.y;
            if (!apart) {
                error = "the control \"" + b.id + "\" would lie on \"" + o.id + "\"";
                if (offender) *offender = b.id;
                break;
            }
        }
        if (!error.empty()) break;
        for (const TouchScreenBox& o : TouchLayoutFixedBoxes())
            if (!(b.max.x <= o.min.x || o.max.x <= b.min.x || b.max.y <= o.min.y || o.max.y <= b.min.y)) {
                error = "the control \"" + b.id + "\" would lie on " + o.id;
                if (offender) *offender = b.id;
                break;
            }
        if (!error.empty()) break;
    }
    if (!error.empty()) {
        TouchLayoutPlaceAll(before);
        return error;
    }
    return "";
}

void TouchLayout::Attach() {
    // Repeated calls add no second keeper.
    if (TheUI* ui = TheUI::Get(); ui && !ui->GetComponent<TouchLayoutKeeper>())
        ui->GetObject()->AddComponent<TouchLayoutKeeper>();
}

TouchLayoutMap TouchLayout::Shown() { return TouchLayoutDraft() ? *TouchLayoutDraft() : CurrentLayout(); }

// Makes the layout the draft without storing it. With check off, it is placed even where controls
// overlap; with check on, a failure keeps the previous draft.
std::string TouchLayout::Edit(const TouchLayoutMap& layout, std::string* offender, bool check) {
    if (!check)
        TouchLayoutPlaceAll(layout);
    else if (std::string e = Apply(layout, offender); !e.empty())
        return e;
    TouchLayoutDraft() = layout;
    return "";
}

bool TouchLayout::Editing() { return TouchLayoutDraft().has_value(); }

void TouchLayout::Discard() {
    // The draft goes first, or the keeper would go on showing it.
    TouchLayoutDraft().reset();
    TouchLayoutPlaceAll(CurrentLayout());
}

std::string TouchLayout::SaveDraft(const std::string& name) {
    const TouchLayoutMap layout = Shown();
    // Save refuses a bad name or the default one before the current choice or the draft is
    // touched.
    if (std::string e = Save(name, layout); !e.empty()) return e;
    Json store = TouchLayoutStore();
    store["current"] = name;
    TouchLayoutWrite(store);
    TouchLayoutDraft().reset();
    return "";
}

// Returns false and leaves min and max alone for a control that is switched off or not there.
bool TouchLayout::ScreenBox(const std::string& id, Vec2& min, Vec2& max) {
    for (const TouchScreenBox& b : TouchLayoutMeasure(true))
        if (b.id == id) {
            min = b.min;
            max = b.max;
            return true;
        }
    return false;
}

void TouchLayout::SetShowHidden(bool show) {
    if (TouchLayoutGhosts() == show) return;
    TouchLayoutGhosts() = show;
    TouchLayoutPlaceAll(Shown());
}

bool TouchLayout::ShowHidden() { return TouchLayoutGhosts(); }

Json TouchLayout::Describe() {
    Json out = Json::array();
    const TouchLayoutMap layout = Shown();
    // Hidden controls are measured too, so "present" tells whether a control exists on the HUD and
    // not whether it can be seen.
    std::vector<TouchScreenBox> boxes = TouchLayoutMeasure(false);
    for (const std::string& id : Controls()) {
        auto it = layout.find(id);
        const ControlPlace p = it == layout.end() ? ControlPlace{} : it->second;
        Json c{{"control", id},    {"x", p.x},           {"y", p.y},
               {"scale", p.scale}, {"hidden", p.hidden}, {"opacity", p.opacity}};
        for (const TouchScreenBox& b : boxes)
            if (b.id == id) c["screen"] = {b.min.x, b.min.y, b.max.x, b.max.y};
        c["present"] = c.contains("screen");
        out.push_back(c);
    }
    return out;
}

}  // namespace Kestrow
