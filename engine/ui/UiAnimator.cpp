/*
 * Runs a small state machine that blends the scale, alpha, position and colour of a UI object.
 * Reflect reads parameters, states and transitions from JSON, and Awake checks their names and
 * enters the starting state. Each frame Advance looks for a transition that fires, then moves the
 * current blend on. Enter records the values now on screen and Apply mixes them with the state's
 * targets, so a blend interrupted halfway continues from where it stands. States are looked up by
 * name at each use, with only the current name stored.
 */
#include "engine/ui/UiAnimator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiAnimator);

namespace {
// Rejects keys outside the list, so a misspelt key in the data raises an error instead of being
// ignored.
void CheckKeys(const Json& j, std::initializer_list<const char*> keys) {
    if (!j.is_object()) throw FieldError("expected an object");
    for (auto& [k, _] : j.items()) {
        bool ok = false;
        for (const char* key : keys) ok = ok || k == key;
        if (!ok) throw FieldError("unknown key \"" + k + "\"");
    }
}
// A missing optional key gives an empty string, but a key that is present with the wrong type
// throws whether or not it is required.
std::string Str(const Json& j, const char* key, bool required) {
    if (!j.contains(key)) {
        if (required) throw FieldError(std::string("needs \"") + key + "\"");
        return {};
    }
    if (!j[key].is_string()) throw FieldError(std::string("\"") + key + "\" must be a string");
    return j[key].get<std::string>();
}
}  // namespace

void UiAnimator::Reflect(TypeBuilder& t) {
    t.Field("default_state", &UiAnimator::default_state)
        .Custom("parameters",
                [](Component& c, const Json& j, LoadContext&) {
                    auto& a = static_cast<UiAnimator&>(c);
                    if (!j.is_array()) throw FieldError("expected a list");
                    // Cleared first, so loading again replaces the list instead of adding to it.
                    a.parameters.clear();
                    for (size_t i = 0; i < j.size(); ++i) {
                        try {
                            CheckKeys(j[i], {"name", "type", "default"});
                            Parameter p;
                            p.name = Str(j[i], "name", true);
                            const std::string type = Str(j[i], "type", true);
                            if (type != "bool" && type != "trigger")
                                throw FieldError("\"type\" is bool or trigger");
                            p.trigger = type == "trigger";
                            if (j[i].contains("default")) {
                                if (!j[i]["default"].is_boolean())
                                    throw FieldError("\"default\" must be true or false");
                                p.default_value = j[i]["default"].get<bool>();
                            }
                            // Gives the parameter a usable value as soon as it is loaded; Rebind
                            // sets it again later, and there triggers start out false whatever
                            // their default.
                            p.value = p.default_value;
                            a.parameters.push_back(p);
                        } catch (const FieldError& e) {
                            // Adds the zero-based index to the message, so a fault in the third
                            // entry reads "item 2: ...".
                            throw FieldError("item " + std::to_string(i) + ": " + e.what());
                        }
                    }
                })
        .Custom("states",
                [](Component& c, const Json& j, LoadContext& ctx) {
                    auto& a = static_cast<UiAnimator&>(c);
                    if (!j.is_array()) throw FieldError("expected a list");
                    a.states.clear();
                    for (size_t i = 0; i < j.size(); ++i) {
                        try {
                            const Json& s = j[i];
                            CheckKeys(s, {"name", "duration", "ease", "scale", "alpha", "position", "color",
                                          "next"});
                            State st;
                            st.name = Str(s, "name", true);
                            st.next = Str(s, "next", false);
                            if (s.contains("duration"))
                                FieldCodec<float>::Read(s["duration"], st.duration, ctx);
                            if (s.contains("ease")) {
                                // The key is known to exist here, so passing required only matters
                                // for the type check, which also makes the string read in the
                                // error below valid.
                                auto e = EaseFromName(Str(s, "ease", true));
                                if (!e)
                                    throw FieldError("unknown ease \"" + s["ease"].get<std::string>() + "\"");
                                st.ease = *e;
                            }
                            // A single number applies to all three axes. The target is stored only
                            // when the key is present; a state without one leaves that property
                            // alone, and the same goes for alpha, position and color.
                            if (s.contains("scale")) {
                                Vec3 v;
                                if (s["scale"].is_number())
                                    v = Vec3(s["scale"].get<float>());
                                else
                                    FieldCodec<Vec3>::Read(s["scale"], v, ctx);
                                st.scale = v;
                            }
                            if (s.contains("alpha")) {
                                float v;
                                FieldCodec<float>::Read(s["alpha"], v, ctx);
                                st.alpha = v;
                            }
                            if (s.contains("position")) {
                                Vec2 v;
                                FieldCodec<Vec2>::Read(s["position"], v, ctx);
                                st.position = v;
                            }
                            if (s.contains("color")) {
                                Color v;
                                FieldCodec<Color>::Read(s["color"], v, ctx);
                                st.color = v;
                            }
                            a.states.push_back(st);
                        } catch (const FieldError& e) {
                            throw FieldError("item " + std::to_string(i) + ": " + e.what());
                        }
                    }
                })
        .Custom("transitions", [](Component& c, const Json& j, LoadContext&) {
            auto& a = static_cast<UiAnimator&>(c);
            if (!j.is_array()) throw FieldError("expected a list");
            a.transitions.clear();
            for (size_t i = 0; i < j.size(); ++i) {
                try {
                    CheckKeys(j[i], {"from", "to", "when", "value"});
                    Transition tr;
                    tr.from = Str(j[i], "from", false);
                    // A missing or empty source means the transition can start from whichever
                    // state is current.
                    if (tr.from.empty()) tr.from = "any";
                    tr.to = Str(j[i], "to", true);
                    tr.parameter = Str(j[i], "when", true);
                    if (j[i].contains("value")) {
                        if (!j[i]["value"].is_boolean()) throw FieldError("\"value\" must be true or false");
                        tr.value = j[i]["value"].get<bool>();
                    }
                    a.transitions.push_back(tr);
                } catch (const FieldError& e) {
                    throw FieldError("item " + std::to_string(i) + ": " + e.what());
                }
            }
        });
}

void UiAnimator::Awake() {
    for (const Transition& t : transitions) {
        // Bad names only warn, and the rest of the animator keeps working: Play ignores an unknown
        // state and Advance skips a transition whose parameter is not found.
        if (!FindState(t.to)) Log::Warning("UiAnimator: transition to unknown state \"" + t.to + "\"");
        if (!FindParam(t.parameter))
            Log::Warning("UiAnimator: transition on unknown parameter \"" + t.parameter + "\"");
    }
    // Alpha is written through a UiAlphaGroup, so one is added if some state needs it. This has to
    // come before Rebind, whose Enter and Apply look the component up. One is enough, hence the
    // break.
    for (const State& s : states)
        if (s.alpha && !GetObject()->GetComponent<UiAlphaGroup>()) {
            GetObject()->AddComponent<UiAlphaGroup>();
            break;
        }
    Rebind();
}

// Runs on scaled time, so at time scale 0 blends stand still while transitions are still checked.
void UiAnimator::Update() { Advance(Time::DeltaTime()); }

UiAnimator::Parameter* UiAnimator::FindParam(const std::string& name) {
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const UiAnimator::State* UiAnimator::FindState(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void UiAnimator::SetBool(const std::string& name, bool v) {
    // Unknown names and triggers are ignored, so a trigger can only be raised through SetTrigger.
    if (Parameter* p = FindParam(name); p && !p->trigger) p->value = v;
}

bool UiAnimator::GetBool(const std::string& name) const {
    // Also works for a trigger, where true means it is raised and not yet used.
    for (auto& p : parameters)
        if (p.name == name) return p.value;
    return false;
}

void UiAnimator::SetTrigger(const std::string& name) {
    // The trigger stays raised over later frames until a transition uses it, or ResetTrigger or
    // Rebind clears it.
    if (Parameter* p = FindParam(name); p && p->trigger) p->value = true;
}

void UiAnimator::ResetTrigger(const std::string& name) {
    if (Parameter* p = FindParam(name); p && p->trigger) p->value = false;
}

void UiAnimator::Rebind() {
    for (auto& p : parameters) p.value = p.trigger ? false : p.default_value;
    current_.clear();
    const State* s = FindState(default_state);
    // Falls back to the first state in the list when the default name is empty or unknown; with no
    // states at all nothing is entered.
    if (!s && !states.empty()) s = &states.front();
    if (s) Enter(*s, true);
}

void UiAnimator::Play(const std::string& state, bool instant) {
    // An unknown name leaves the current state running. Playing the current state again restarts
    // its blend from the present values.
    if (const State* s = FindState(state)) Enter(*s, instant);
}

void UiAnimator::Enter(const State& s, bool instant) {
    current_ = s.name;
    from_scale_ = GetObject()->GetTransform().LocalScale();
    if (auto* g = GetObject()->GetComponent<UiAlphaGroup>()) from_alpha_ = g->alpha;
    if (auto* r = GetObject()->GetComponent<UiRect>()) from_pos_ = r->anchored_position;
    if (auto* g = GetObject()->GetComponent<UiGraphic>()) from_color_ = g->color;
    // Starting at the full duration marks the blend as finished, so Advance leaves the state as it
    // is.
    time_ = instant ? s.duration : 0;
    // A state without duration must show its end values here, because Advance returns before
    // applying it.
    Apply(instant || s.duration <= 0 ? 1.0f : 0.0f);
}

void UiAnimator::Apply(float t) {
    const State* s = FindState(current_);
    if (!s) return;
    // Back and elastic curves can take this outside 0..1, so the blended values may overshoot.
    // With alpha going from 1 to 0.2, e = 0.5 gives 0.6.
    const float e = Evaluate(s->ease, t);
    if (s->scale) GetObject()->GetTransform().SetLocalScale(from_scale_ + (*s->scale - from_scale_) * e);
    if (s->alpha)
        if (auto* g = GetObject()->GetComponent<UiAlphaGroup>())
            g->alpha = from_alpha_ + (*s->alpha - from_alpha_) * e;
    if (s->position)
        if (auto* r = GetObject()->GetComponent<UiRect>())
            r->anchored_position = from_pos_ + (*s->position - from_pos_) * e;
    if (s->color)
        if (auto* g = GetObject()->GetComponent<UiGraphic>())
            g->color = Color::Lerp(from_color_, *s->color, e);
}

void UiAnimator::Advance(float dt) {
    // Transitions first, so a parameter set this frame shows this frame.
    for (const Transition& tr : transitions) {
        if (tr.from != "any" && tr.from != current_) continue;
        Parameter* p = FindParam(tr.parameter);
        if (!p) continue;
        // A trigger fires when raised, whatever the transition's value says. A bool fires for as
        // long as it equals that value, not just at the moment it changes.
        const bool fire = p->trigger ? p->value : p->value == tr.value;
        // Without this, a bool that stays set would re-enter the same state every frame and hold
        // its blend at the start. A trigger may restart the state, since it is used up.
        if (!fire || (tr.from == "any" && tr.to == current_ && !p->trigger)) continue;
        // Used up here, so one raise does not fire again on the next frame.
        if (p->trigger) p->value = false;
        if (const State* s = FindState(tr.to)) {
            Enter(*s, false);
            // List order is priority: the first transition that enters a state wins, and at most
            // one does so per frame. The new state then moves on by this same dt below.
            break;
        }
    }
    const State* s = FindState(current_);
    if (!s) return;
    // A finished state holds its last values, and the components are no longer written to, so
    // other code can change them.
    if (time_ >= s->duration) return;
    time_ += dt;
    // Capped so a long frame ends exactly on the target: 0.4 s plus 0.2 s in a 0.5 s state gives
    // 1.2, applied as 1.
    Apply(s->duration > 0 ? std::min(time_ / s->duration, 1.0f) : 1.0f);
    // The end values are applied first, so the next state starts from them. Its time begins at 0,
    // and time left over from this frame is not carried across.
    if (time_ >= s->duration && !s->next.empty())
        if (const State* n = FindState(s->next)) Enter(*n, false);
}

}  // namespace engine
