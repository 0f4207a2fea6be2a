#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"

namespace engine {

class TypeBuilder;

// A small state machine for interface elements. Each state blends the element's scale,
// alpha (its alpha group), anchored position and colour (its graphic) towards its own
// values over a duration; transitions fire on bool and trigger parameters, and a state may
// go on to a next one when it ends (a pulse back to idle). Runs on scaled time.
class UiAnimator : public Component {
public:
    struct Parameter {
        std::string name;
        bool trigger = false;
        bool default_value = false;
        bool value = false;
    };
    struct State {
        std::string name;
        float duration = 0.2f;
        Ease ease = Ease::OutQuad;
        std::optional<Vec3> scale;
        std::optional<float> alpha;
        std::optional<Vec2> position;
        std::optional<Color> color;
        std::string next;  // entered when this one ends; empty: stay
    };
    struct Transition {
        std::string from;  // a state name, or "any"
        std::string to;
        std::string parameter;
        bool value = true;  // bools: the value that fires it; triggers fire when set
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string default_state;

    static void Reflect(TypeBuilder& t);
    void Awake() override;
    void Update() override;

    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Back to the default state and parameter values, shown at once.
    void Rebind();
    void Play(const std::string& state, bool instant = false);
    const std::string& CurrentState() const { return current_; }
    // Steps by dt seconds (Update passes the scaled frame time).
    void Advance(float dt);

private:
    Parameter* FindParam(const std::string& name);
    const State* FindState(const std::string& name) const;
    void Enter(const State& s, bool instant);
    void Apply(float t);
    std::string current_;
    float time_ = 0;
    Vec3 from_scale_{1};
    float from_alpha_ = 1;
    Vec2 from_pos_{0};
    Color from_color_;
};

}  // namespace engine
