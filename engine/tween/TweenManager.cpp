/*
 * Holds tweens in two lists and steps them once per update. While depth_ is above zero a walk is
 * in progress, so new tweens wait in the second list and finished or released ones keep their
 * slots. When the outermost walk ends, Compact drops the dead entries and merges the waiting ones.
 * The factory calls wrap typed getters and setters into Vec4 ones, so one Tween class serves
 * floats, colours and vectors.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    return manager;
}

Tweener& TweenManager::Push(std::unique_ptr<Tweener> tween) {
    // The reference stays valid when the pointer later moves between lists, since the tween itself
    // stays put on the heap.
    Tweener& ref = *tween;
    (depth_ > 0 ? added_ : tweens_).push_back(std::move(tween));
    return ref;
}

Tweener& TweenManager::Add(std::unique_ptr<Tweener> tween) { return Push(std::move(tween)); }

Tween& TweenManager::To(std::function<float()> get, std::function<void(float)> set, float end,
                        float duration) {
    auto tw = std::make_unique<Tween>([get = std::move(get)] { return Vec4(get ? get() : 0.0f); },
                                      [set = std::move(set)](const Vec4& v) {
                                          // Only x carries the value; the other components are
                                          // blended too but ignored.
                                          if (set) set(v.x);
                                      },
                                      Vec4(end), duration);
    return static_cast<Tween&>(Push(std::move(tw)));
}

Tween& TweenManager::ToColor(std::function<Color()> get, std::function<void(const Color&)> set,
                             const Color& end, float duration) {
    auto tw = std::make_unique<Tween>(
        [get = std::move(get)] {
            Color c = get ? get() : Color();
            return Vec4(c.r, c.g, c.b, c.a);
        },
        [set = std::move(set)](const Vec4& v) {
            if (set) set(Color(v.x, v.y, v.z, v.w));
        },
        Vec4(end.r, end.g, end.b, end.a), duration);
    return static_cast<Tween&>(Push(std::move(tw)));
}

Tween& TweenManager::ToVec3(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end,
                            float duration) {
    auto tw = std::make_unique<Tween>([get = std::move(get)] { return Vec4(get ? get() : Vec3(0), 0); },
                                      [set = std::move(set)](const Vec4& v) {
                                          if (set) set(Vec3(v));
                                      },
                                      Vec4(end, 0), duration);
    return static_cast<Tween&>(Push(std::move(tw)));
}

Sequence& TweenManager::NewSequence() { return static_cast<Sequence&>(Push(std::make_unique<Sequence>())); }

void TweenManager::Update() { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

void TweenManager::Update(float scaled_dt, float real_dt) {
    depth_++;
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tweener* tw = tweens_[i].get();
        // A slot is null when a callback earlier in this walk released its tween to a sequence.
        if (!tw || tw->IsKilled() || tw->IsComplete()) continue;
        tw->Advance(tw->IsRealTime() ? real_dt : scaled_dt);
    }
    depth_--;
    // A nested Update leaves compaction to the outermost one, whose index and count would
    // otherwise go stale.
    if (depth_ == 0) Compact();
}

void TweenManager::Compact() {
    std::erase_if(tweens_,
                  [](const std::unique_ptr<Tweener>& t) { return !t || t->IsKilled() || t->IsComplete(); });
    // Runs after the erase, so tweens made during the walk get their first step in the next
    // update.
    for (auto& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
}

std::unique_ptr<Tweener> TweenManager::Release(Tweener* tween) {
    for (auto* list : {&tweens_, &added_}) {
        for (auto& t : *list) {
            if (t.get() != tween || t->IsKilled()) continue;
            std::unique_ptr<Tweener> out = std::move(t);
            // In the middle of a walk the emptied slot stays until Compact, because erasing it
            // would shift the entries still to be visited.
            if (depth_ == 0) std::erase_if(*list, [](const std::unique_ptr<Tweener>& p) { return !p; });
            return out;
        }
    }
    return nullptr;
}

int TweenManager::Kill(const Trackable* target, bool complete) {
    int n = 0;
    depth_++;  // completion callbacks may kill or add tweens while we walk
    for (auto* list : {&tweens_, &added_})
        for (size_t i = 0; i < list->size(); ++i) {
            Tweener* t = (*list)[i].get();
            // Tweens without a target are skipped even when the argument is null.
            if (t && !t->IsKilled() && t->HasTarget() && t->Target().get() == target) {
                t->Kill(complete);
                n++;
            }
        }
    // Outside any walk this deletes the killed tweens before returning, so references to them end
    // here.
    if (--depth_ == 0) Compact();
    return n;
}

int TweenManager::Kill(const Trackable* target, const std::string& key, bool complete) {
    int n = 0;
    depth_++;  // completion callbacks may kill or add tweens while we walk
    for (auto* list : {&tweens_, &added_})
        for (size_t i = 0; i < list->size(); ++i) {
            Tweener* t = (*list)[i].get();
            // The key must match exactly; an empty key matches only tweens that were given none.
            if (t && !t->IsKilled() && t->HasTarget() && t->Target().get() == target && t->Key() == key) {
                t->Kill(complete);
                n++;
            }
        }
    if (--depth_ == 0) Compact();
    return n;
}

// Completion callbacks do not run, and values stay where the last render left them.
void TweenManager::KillAll() {
    depth_++;
    for (auto* list : {&tweens_, &added_})
        for (size_t i = 0; i < list->size(); ++i)
            if (Tweener* t = (*list)[i].get()) t->Kill(false);
    if (--depth_ == 0) Compact();
}

int TweenManager::CountFor(const Trackable* target) const {
    int n = 0;
    // Waiting tweens count too, so one made inside a callback shows up at once.
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            if (t && !t->IsKilled() && !t->IsComplete() && t->HasTarget() && t->Target().get() == target) n++;
    return n;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            if (t && !t->IsKilled() && !t->IsComplete()) n++;
    return n;
}

}  // namespace engine
