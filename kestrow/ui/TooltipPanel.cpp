/*
 * Fills one tooltip box with a title, a description and an optional icon, places it at the pointer
 * and takes it down again. The Set overloads all end in the one that takes a target and three
 * strings, which writes the texts, shows the panel and records where the pointer was. Update then
 * compares the pointer with that recorded position and hides the panel once the two differ or the
 * target is gone. The panel in use is reached through a file-level pointer that Awake sets.
 */
#include "kestrow/ui/TooltipPanel.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/world/Firepit.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/ui/TheUI.h"

namespace Kestrow {
namespace {
TooltipPanel* g_tooltip_panel = nullptr;

// Zero counts as positive, so the result is never 0 and PivotFor yields only 0 or 1 on each axis.
float Sign(float v) { return v < 0 ? -1.f : 1.f; }

// Writes both text fields, so neither keeps the string of an earlier tooltip.
void SetTip(const engine::Ref<engine::UiText>& ref, const std::string& s) {
    if (engine::UiText* t = ref.get()) {
        t->text = s;
        t->text_zh = s;
    }
}
}  // namespace

KESTROW_REGISTER_COMPONENT(TooltipPanel);

void TooltipPanel::Reflect(engine::TypeBuilder& t) {
    UIPanel::Reflect(t);
    t.Field("box", &TooltipPanel::box)
        .Field("icon_group", &TooltipPanel::icon_group)
        .Field("text_only_group", &TooltipPanel::text_only_group)
        .Field("title", &TooltipPanel::title)
        .Field("icon", &TooltipPanel::icon)
        .Field("desc", &TooltipPanel::desc)
        .Field("title2", &TooltipPanel::title2)
        .Field("desc2", &TooltipPanel::desc2);
}

TooltipPanel::~TooltipPanel() {
    // Clears the pointer only if it is still this panel's, since the Awake of a later panel may
    // have replaced it.
    if (g_tooltip_panel == this) g_tooltip_panel = nullptr;
}

void TooltipPanel::Awake() {
    g_tooltip_panel = this;
    UIPanel::Awake();
    rect = GetComponent<engine::UiRect>();
    // ResetSize goes back to these values, so they are read before any SetSize can change them.
    if (engine::UiRect* b = box.get()) {
        start_width = b->size_delta.x;
        start_height = b->size_delta.y;
    }
    if (engine::UiText* d = desc.get()) start_text_size = d->font_size;
}

void TooltipPanel::OnDestroy() {
    if (g_tooltip_panel == this) g_tooltip_panel = nullptr;
}

TooltipPanel* TooltipPanel::Get() { return g_tooltip_panel; }

void TooltipPanel::Set(const CraftData* data) { Set(nullptr, data); }

void TooltipPanel::Set(engine::Object* t, const CraftData* data) {
    if (!data) return;
    Set(t, data->GetTitle(), data->GetDesc(), data->icon.name);
}

void TooltipPanel::Set(const std::string& t, const std::string& d, const std::string& i) {
    Set(nullptr, t, d, i);
}

void TooltipPanel::Set(engine::Object* t, const std::string& title_text, const std::string& desc_text,
                       const std::string& icon_name) {
    target = t;
    // A fire about to burn out says so under its description.
    std::string text = desc_text;
    // Without a target there is no fire to ask. The line break is added only when a description
    // precedes the warning.
    if (const Firepit* fire = t ? t->GetComponent<Firepit>() : nullptr; fire && fire->IsLow())
        text += (text.empty() ? "" : "\n") + LanguageTexts::Get("toast.fire_low");
    SetTip(title, title_text);
    SetTip(desc, text);
    SetTip(title2, title_text);
    SetTip(desc2, text);
    const bool has_icon = !icon_name.empty();
    if (engine::UiImage* img = icon.get(); img && has_icon) img->SetSprite(icon_name);
    if (engine::Object* g = icon_group.get()) g->SetActive(has_icon);
    if (engine::Object* g = text_only_group.get()) g->SetActive(!has_icon);
    Show(false);
    // The anchor is taken at the moment of opening; Update measures pointer movement from here.
    anchor_pos_ = PointerCanvasPos();
    Anchor();
}

engine::Vec2 TooltipPanel::PointerCanvasPos() const {
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    const TheUI* ui = TheUI::Get();
    if (!mouse || !ui) return engine::Vec2(0);
    return ui->ScreenPointToCanvasPos(mouse->GetMousePosition());
}

// The switch lies a quarter of the canvas from the centre. On a 1920 by 1080 canvas, pos (600,
// -300) gives 600 - 480 = 120 and -300 + 270 = -30, so the pivot is (1, 0); pos (0, 0) gives (0,
// 1).
engine::Vec2 TooltipPanel::PivotFor(engine::Vec2 pos, engine::Vec2 size) {
    return {Sign(pos.x - size.x / 4) * 0.5f + 0.5f, Sign(pos.y + size.y / 4) * 0.5f + 0.5f};
}

void TooltipPanel::Anchor() {
    const TheUI* ui = TheUI::Get();
    if (engine::UiRect* r = rect.get()) r->SetAnchoredPosition(anchor_pos_);
    if (engine::UiRect* b = box.get()) {
        b->pivot = PivotFor(anchor_pos_, ui ? ui->GetCanvasSize() : engine::Vec2(0));
        b->SetAnchoredPosition(engine::Vec2(0));
    }
}

void TooltipPanel::Update() {
    UIPanel::Update();
    if (!IsVisible()) return;
    // The tooltip belongs to its target under a still pointer.
    engine::Object* t = target.get();
    // Squared lengths spare a square root: a move of 0.2 gives 0.04, which is over 0.01, and hides
    // the tooltip.
    const engine::Vec2 d = PointerCanvasPos() - anchor_pos_;
    if (!t || !t->ActiveInHierarchy() || d.x * d.x + d.y * d.y > kPointerSlop * kPointerSlop) Hide(false);
}

void TooltipPanel::SetSize(float width, float height, float text_size) {
    if (engine::UiRect* b = box.get()) b->SetSizeDelta({width, height});
    if (engine::UiText* d = desc.get()) d->font_size = text_size;
    if (engine::UiText* d = desc2.get()) d->font_size = text_size;
}

void TooltipPanel::ResetSize() { SetSize(start_width, start_height, start_text_size); }

void TooltipPanel::Hide(bool instant) {
    UIPanel::Hide(instant);
    // GetTarget returns null from this call on, even when the hide is not instant.
    target.reset();
}

}  // namespace Kestrow
