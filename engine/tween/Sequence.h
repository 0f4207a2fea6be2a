#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tweener.h"

namespace engine {

// A timeline of tweens, intervals and callbacks. Putting a tween in a sequence takes it
// out of the manager: the sequence plays it and owns it from then on.
class Sequence : public Tweener {
public:
    ~Sequence() override;

    // After everything so far.
    Sequence& Append(Tweener& tween);
    // Together with the last appended or joined tween.
    Sequence& Join(Tweener& tween);
    // At a fixed time from the start of the sequence.
    Sequence& Insert(float at, Tweener& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);

    float Duration() const override { return duration_; }
    size_t ItemCount() const { return items_.size(); }

protected:
    void Render(float t) override;
    void Rewound() override;

private:
    struct Item {
        float start = 0;
        std::unique_ptr<Tweener> tween;  // null for a callback
        std::function<void()> callback;
        float last_local = -1;
    };
    float Span(const Tweener& t) const;
    Sequence& Place(float at, Tweener& tween);
    std::vector<Item> items_;
    float duration_ = 0;
    float last_start_ = 0;
    float last_t_ = -1;
};

}  // namespace engine
