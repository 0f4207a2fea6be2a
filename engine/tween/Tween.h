#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

namespace engine {

// Drives up to four floats (a scalar, a position, a colour) from a start value to an end
// value. The start is read from the getter when the tween first plays, unless set.
class Tween : public Tweener {
public:
    using Getter = std::function<Vec4()>;
    using Setter = std::function<void(const Vec4&)>;

    Tween(Getter get, Setter set, const Vec4& end, float duration);

    Tween& SetFrom(const Vec4& from);
    Tween& SetFrom(float from) { return SetFrom(Vec4(from)); }
    float Duration() const override { return duration_; }
    const Vec4& StartValue() const { return from_; }
    const Vec4& EndValue() const { return to_; }

protected:
    void Render(float t) override;

private:
    Getter get_;
    Setter set_;
    Vec4 from_{0}, to_{0};
    float duration_;
    bool captured_ = false;
};

}  // namespace engine
