/*
 * Answers the player's acts on one shared panel that the static calls build on first need. Each
 * call writes text or switches on a child of that panel and starts a timer; Update then runs the
 * timers down, moves, turns or fades the element, and switches it off. The toast line holds one
 * message, so a newer one replaces it, while gains take turns in a small ring of rising labels.
 * Children are looked up by path at each use, and a missing one is skipped.
 */
#include "kestrow/ui/FeedbackToast.h"
#include "kestrow/game/TheAudio.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCraft.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(FeedbackToast);

namespace {
engine::Ref<FeedbackToast>& FeedbackToastCurrent() {
    static engine::Ref<FeedbackToast> f;
    return f;
}
engine::Object* FeedbackToastFind(engine::Component& c, const std::string& path) {
    engine::Transform* t = c.GetObject()->GetTransform().Find(path);
    return t ? t->GetObject() : nullptr;
}
// The search resumes after the inserted name, so a name that itself contains "{name}" cannot loop
// forever. "Needs {name}" with "Axe" is matched at 6, becomes "Needs Axe", and the search goes on
// from 9.
std::string FeedbackToastFill(std::string s, const std::string& name) {
    for (auto at = s.find("{name}"); at != std::string::npos; at = s.find("{name}", at + name.size()))
        s.replace(at, 6, name);
    return s;
}
std::string RiserPath(int i) { return "Rise" + std::to_string(i); }
}  // namespace

void FeedbackToast::Reflect(engine::TypeBuilder&) {}

FeedbackToast* FeedbackToast::Ensure() {
    // A panel whose object is already destroyed counts as gone, so the next call builds a new one.
    if (FeedbackToast* f = FeedbackToastCurrent().get(); f && !f->GetObject()->IsDestroyed()) return f;
    engine::Object* o = engine::UiPanels::Instantiate("UI/FeedbackToast");
    FeedbackToast* f = o ? o->GetComponent<FeedbackToast>() : nullptr;
    if (!f) {
        engine::Log::Warning("No feedback panel (UI/FeedbackToast)");
        // An instance without the component is removed again, since every later call retries and
        // would otherwise leave another one behind.
        if (o) engine::Object::Destroy(o);
        return nullptr;
    }
    FeedbackToastCurrent() = f;
    return f;
}

void FeedbackToast::SetText(const char* path, const std::string& en, const std::string& zh) {
    engine::Object* o = FeedbackToastFind(*this, path);
    auto* t = o ? o->GetComponent<engine::UiText>() : nullptr;
    if (!t) return;
    t->text = en;
    t->text_zh = zh;
}

// Takes the next label of the ring: with four risers the fifth gain reuses slot 0, even if that
// label is still rising. Null items and quantities below one show nothing.
void FeedbackToast::Gained(const ItemData* item, int quantity, engine::Vec3 world_pos) {
    if (!item || quantity <= 0) return;
    FeedbackToast* f = Ensure();
    if (!f) return;
    const int i = f->next_riser_;
    f->next_riser_ = (i + 1) % kRisers;
    // Stacked gains of one act (a tree's loot) rise one above the other rather than overlap.
    float lift = 0;
    // Counts the labels younger than 0.3 s before the new one is stored. Three gains in quick
    // succession start 2.0, 2.45 and 2.9 above their given position.
    for (const Riser& r : f->risers_)
        if (r.age >= 0 && r.age < 0.3f) lift += 0.45f;
    f->risers_[i] = Riser{world_pos + engine::Vec3(0, 2.0f + lift, 0), 0};
    const std::string n = "+" + std::to_string(quantity) + " ";
    const std::string path = RiserPath(i);
    f->SetText((path + "/Label").c_str(), n + item->title, n + item->titlech);
    if (engine::Object* o = FeedbackToastFind(*f, path)) o->SetActive(true);
    // Places the label at once, so it is not seen where its slot was last used.
    f->Update();
}

void FeedbackToast::Say(const std::string& key, const std::string& name_en, const std::string& name_zh) {
    FeedbackToast* f = Ensure();
    if (!f) return;
    // An unknown key is shown as its own text in both languages, which makes a missing entry
    // visible on screen.
    const LanguageTexts::Pair* p = LanguageTexts::Find(key);
    const std::string en = p ? p->english : key, zh = p ? p->chinese : key;
    f->SetText("Toast/Label", FeedbackToastFill(en, name_en), FeedbackToastFill(zh, name_zh));
    if (engine::Object* o = FeedbackToastFind(*f, "Toast")) o->SetActive(true);
    f->toast_left_ = kToastSeconds;
    engine::Log::Info("toast: " + FeedbackToastFill(en, name_en));
}

// Prefers a sentence written for this tool group, and falls back to the general one with the
// group's title filled in.
void FeedbackToast::NeedsTool(const GroupData* tool) {
    if (!tool) return;
    const std::string key = "toast.needs." + tool->group_id;
    if (LanguageTexts::Find(key))
        Say(key);
    else
        Say("toast.needs_tool", tool->title, tool->titlech);
}

// Reports only the first obstacle, in the order locked, missing items, missing station. If none of
// the three applies, nothing is said.
void FeedbackToast::CraftRefused(const PlayerCharacterCraft* craft, const CraftData* data) {
    if (!craft || !data) return;
    if (!craft->IsUnlocked(data))
        Say("toast.recipe_locked");
    else if (!craft->HasCraftCost(data))
        Say("toast.missing_items");
    else if (!craft->HasCraftNear(data))
        Say("toast.needs_station", data->craft_near ? data->craft_near->title : "",
            data->craft_near ? data->craft_near->titlech : "");
}

// The chime of a requested save plays even when say is false; an autosave is silent and restarts
// the mark's 1.5 seconds.
void FeedbackToast::Saved(bool autosave, bool say) {
    if (!autosave) {
        TheAudio::SFX("ui", "save", 0.8f);
        if (say) Say("toast.saved");
        return;
    }
    FeedbackToast* f = Ensure();
    if (!f) return;
    if (engine::Object* o = FeedbackToastFind(*f, "AutoSave")) o->SetActive(true);
    f->icon_left_ = 1.5f;
}

// Reads the current panel without Ensure, so asking never creates one. The strings are the English
// ones, and risers come in slot order, not by age.
std::vector<std::string> FeedbackToast::Visible() {
    std::vector<std::string> out;
    FeedbackToast* f = FeedbackToastCurrent().get();
    if (!f || f->GetObject()->IsDestroyed()) return out;
    auto add = [&](const std::string& path) {
        engine::Object* o = FeedbackToastFind(*f, path);
        if (!o || !o->ActiveSelf()) return;
        if (auto* t = o->GetComponentInChildren<engine::UiText>()) out.push_back(t->text);
    };
    add("Toast");
    for (int i = 0; i < kRisers; ++i) add(RiserPath(i));
    return out;
}

void FeedbackToast::Update() {
    // Unscaled time keeps the messages running when the game's time scale is zero.
    const float dt = engine::Time::UnscaledDeltaTime();
    if (toast_left_ > 0) {
        toast_left_ -= dt;
        if (engine::Object* o = FeedbackToastFind(*this, "Toast")) {
            // Full until the last 0.4 s, then a linear fade: 0.2 s left gives 0.5.
            if (auto* g = o->GetComponent<engine::UiAlphaGroup>())
                g->alpha = std::clamp(toast_left_ / 0.4f, 0.0f, 1.0f);
            if (toast_left_ <= 0) o->SetActive(false);
        }
    }
    // The subtraction sits in the condition, so the mark is switched off once, on the frame its
    // time runs out.
    if (icon_left_ > 0 && (icon_left_ -= dt) <= 0)
        if (engine::Object* o = FeedbackToastFind(*this, "AutoSave")) o->SetActive(false);
    if (engine::Object* icon = FeedbackToastFind(*this, "AutoSave/Ring"); icon && icon_left_ > 0)
        icon->GetTransform().SetLocalRotation(
            glm::angleAxis(-engine::Time::UnscaledTime() * 4.0f, engine::Vec3(0, 0, 1)));

    auto* canvas = GetObject()->GetComponent<engine::UiCanvas>();
    for (int i = 0; i < kRisers; ++i) {
        Riser& r = risers_[i];
        // A negative age marks a free slot.
        if (r.age < 0) continue;
        engine::Object* o = FeedbackToastFind(*this, RiserPath(i));
        r.age += dt;
        // Retiring the label past kRiseSeconds keeps k at 1 or below, so the fade further down
        // cannot go negative.
        if (!o || r.age > kRiseSeconds) {
            r.age = -1;
            if (o) o->SetActive(false);
            continue;
        }
        const float k = r.age / kRiseSeconds;
        // The world point stays fixed but is projected again each frame, so the label follows
        // camera movement.
        const engine::Vec3 s = engine::UiSystem::Get().WorldToScreen(r.world);
        engine::Vec2 at(0);
        if (canvas && s.z > 0) canvas->ScreenToCanvas(engine::Vec2(s.x, s.y), at);
        if (auto* rect = o->GetComponent<engine::UiRect>())
            rect->anchored_position = at + engine::Vec2(0, 90 * k);
        // Opaque for the first 70% of the rise (0.98 of 1.4 s), then fading: k = 0.85 gives 0.5.
        if (auto* g = o->GetComponent<engine::UiAlphaGroup>()) g->alpha = k < 0.7f ? 1 : (1 - k) / 0.3f;
    }
}

}  // namespace Kestrow
