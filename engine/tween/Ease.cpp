/*
 * Evaluates easing curves through the tweeny library and finds a curve by its name. Evaluate maps
 * progress from 0 to 1 onto the chosen curve, and EaseFromName turns loosely written text into the
 * Ease value that Evaluate takes. The two are tied together by the order of the name table, which
 * has to follow the enum.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

namespace {
// The object only serves to deduce the curve's type, since run is called on the type itself.
// Running from 0 to 1 makes the result a plain blend factor.
template <class E>
float EaseRun(const E&, float t) {
    return E::template run<float>(t, 0.0f, 1.0f);
}

// EaseFromName casts an index in this table to Ease, so a new curve must take the same position
// here and in the enum. Names are lower case without separators, or they could not match.
constexpr const char* kNames[] = {
    "linear",    "inquad",    "outquad",    "inoutquad",   "incubic",   "outcubic",   "inoutcubic",
    "inquart",   "outquart",  "inoutquart", "inquint",     "outquint",  "inoutquint", "insine",
    "outsine",   "inoutsine", "inexpo",     "outexpo",     "inoutexpo", "incirc",     "outcirc",
    "inoutcirc", "inbounce",  "outbounce",  "inoutbounce", "inelastic", "outelastic", "inoutelastic",
    "inback",    "outback",   "inoutback",
};
}  // namespace

float Evaluate(Ease ease, float t) {
    using E = tweeny::easing;
    t = std::clamp(t, 0.0f, 1.0f);
    // Both ends are returned exactly, so a finished tween lands on its target without rounding
    // error from the curve. In between, the back and elastic curves may leave the range 0 to 1.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return EaseRun(E::linear, t);
        case Ease::InQuad:
            return EaseRun(E::quadraticIn, t);
        case Ease::OutQuad:
            return EaseRun(E::quadraticOut, t);
        case Ease::InOutQuad:
            return EaseRun(E::quadraticInOut, t);
        case Ease::InCubic:
            return EaseRun(E::cubicIn, t);
        case Ease::OutCubic:
            return EaseRun(E::cubicOut, t);
        case Ease::InOutCubic:
            return EaseRun(E::cubicInOut, t);
        case Ease::InQuart:
            return EaseRun(E::quarticIn, t);
        case Ease::OutQuart:
            return EaseRun(E::quarticOut, t);
        case Ease::InOutQuart:
            return EaseRun(E::quarticInOut, t);
        case Ease::InQuint:
            return EaseRun(E::quinticIn, t);
        case Ease::OutQuint:
            return EaseRun(E::quinticOut, t);
        case Ease::InOutQuint:
            return EaseRun(E::quinticInOut, t);
        case Ease::InSine:
            return EaseRun(E::sinusoidalIn, t);
        case Ease::OutSine:
            return EaseRun(E::sinusoidalOut, t);
        case Ease::InOutSine:
            return EaseRun(E::sinusoidalInOut, t);
        case Ease::InExpo:
            return EaseRun(E::exponentialIn, t);
        case Ease::OutExpo:
            return EaseRun(E::exponentialOut, t);
        case Ease::InOutExpo:
            return EaseRun(E::exponentialInOut, t);
        case Ease::InCirc:
            return EaseRun(E::circularIn, t);
        case Ease::OutCirc:
            return EaseRun(E::circularOut, t);
        case Ease::InOutCirc:
            return EaseRun(E::circularInOut, t);
        case Ease::InBounce:
            return EaseRun(E::bounceIn, t);
        case Ease::OutBounce:
            return EaseRun(E::bounceOut, t);
        case Ease::InOutBounce:
            return EaseRun(E::bounceInOut, t);
        case Ease::InElastic:
            return EaseRun(E::elasticIn, t);
        case Ease::OutElastic:
            return EaseRun(E::elasticOut, t);
        case Ease::InOutElastic:
            return EaseRun(E::elasticInOut, t);
        case Ease::InBack:
            return EaseRun(E::backIn, t);
        case Ease::OutBack:
            return EaseRun(E::backOut, t);
        case Ease::InOutBack:
            return EaseRun(E::backInOut, t);
    }
    // A value outside the cases above behaves as linear.
    return t;
}

// Ignores case, hyphens, underscores and spaces: "In-Out_Quad" becomes "inoutquad", which is index
// 3. The rest must match in full, so an unknown or empty name gives nullopt.
std::optional<Ease> EaseFromName(std::string_view name) {
    std::string key;
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (key == kNames[i]) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace engine
