/*
 * Runs the on-screen editor for touch controls, turning presses, drags, pinches and bar buttons
 * into edits of the draft that TouchLayout holds. Awake pauses the game's scripts and starts the
 * draft; Update then reads input each frame, and Refresh redraws the frames and texts from what
 * TouchLayout shows. Changes go through unchecked while a finger moves and are checked on release
 * or on a button click, with start_ as the place to return to on refusal. Close saves or drops the
 * draft, lets the scripts run again and destroys the panel.
 */
#include "kestrow/ui/TouchLayoutEditor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformHost.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiPanels.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/meta/PausePanel_New.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/ui/PausePanel.h"
#include "kestrow/ui/TheUI.h"

namespace Kestrow {

using engine::Input;
using engine::Vec2;

namespace {
// The editor that Get returns: set in Awake, cleared when that same editor goes away.
TouchLayoutEditor* g_touch_layout_editor = nullptr;

// Binds the handlers to class and method name strings during static initialisation, before a panel
// can be opened. The strings are separate from the C++ names, so renaming a method does not rename
// its binding.
const bool kTouchLayoutEditorMethods = [] {
    using engine::UiMethods;
    using E = TouchLayoutEditor;
    UiMethods::Add<E>("TouchLayoutEditor", "OnClickHide", &E::OnClickHide);
    UiMethods::Add<E>("TouchLayoutEditor", "OnClickOpacityDown", &E::OnClickOpacityDown);
    UiMethods::Add<E>("TouchLayoutEditor", "OnClickOpacityUp", &E::OnClickOpacityUp);
    UiMethods::Add<E>("TouchLayoutEditor", "OnClickReset", &E::OnClickReset);
    UiMethods::Add<E>("TouchLayoutEditor", "OnClickNextLayout", &E::OnClickNextLayout);
    UiMethods::Add<E>("TouchLayoutEditor", "OnClickExport", &E::OnClickExport);
    UiMethods::Add<E>("TouchLayoutEditor", "OnClickImport", &E::OnClickImport);
    UiMethods::Add<E>("TouchLayoutEditor", "OnClickSaveNew", &E::OnClickSaveNew);
    UiMethods::Add<E>("TouchLayoutEditor", "OnClickCancel", &E::OnClickCancel);
    UiMethods::Add<E>("TouchLayoutEditor", "OnClickDone", &E::OnClickDone);
    // The pause panel's way in; the panel itself knows nothing of layouts.
    UiMethods::Add("PausePanel", "OnClickEditLayout", [](engine::Component&, const engine::UiArg&) {
        if (PausePanel* p = PausePanel::Get()) p->Hide(true);
        TouchLayoutEditor::Open();
    });
    // And the touch pause panel's, which stops time itself: time runs again so the panel can go.
    UiMethods::Add("PausePanel_New", "OnClickEditLayout", [](engine::Component&, const engine::UiArg&) {
        engine::Time::SetTimeScale(1);
        UIManager::HidePanel<PausePanel_New>();
        TouchLayoutEditor::Open();
    });
    return true;
}();
KESTROW_REGISTER_COMPONENT(TouchLayoutEditor);

// Null when the engine has no host or the host is not a PlatformHost; the clipboard buttons test
// for that.
engine::Platform* TouchLayoutEditorPlatform() {
    if (!engine::Engine::Get().HasHost()) return nullptr;
    auto* host = dynamic_cast<engine::PlatformHost*>(&engine::Engine::Get().GetHost());
    return host ? &host->GetPlatform() : nullptr;
}

// Distance in pixels between the first two touches, 0 with fewer than two. Further fingers are
// ignored.
float TouchLayoutEditorSpan() {
    if (Input::TouchCount() < 2) return 0;
    return glm::length(Input::GetTouch(0).position - Input::GetTouch(1).position);
}

// Numbers start at 2 and the bare base is not offered: if "Base 2" is taken, the result is "Base
// 3". The loop ends because the list of names is finite.
std::string TouchLayoutEditorFreeName(const char* key) {
    const std::vector<std::string> names = TouchLayout::Names();
    const std::string base = LanguageTexts::Get(key);
    for (int i = 2;; ++i) {
        std::string name = base + " " + std::to_string(i);
        if (std::find(names.begin(), names.end(), name) == names.end()) return name;
    }
}
}  // namespace

void TouchLayoutEditor::Reflect(engine::TypeBuilder& t) {
    (void)kTouchLayoutEditorMethods;
    t.Field("selection", &TouchLayoutEditor::selection)
        .Field("offender", &TouchLayoutEditor::offender)
        .Field("title", &TouchLayoutEditor::title)
        .Field("message", &TouchLayoutEditor::message)
        .Field("opacity_text", &TouchLayoutEditor::opacity_text)
        .Field("hide_label", &TouchLayoutEditor::hide_label);
}

// The hidden controls are switched on here and off again in Close; the two must stay paired, as
// must PauseScripts and UnpauseScripts.
void TouchLayoutEditor::Awake() {
    g_touch_layout_editor = this;
    // The world holds still under the editor, without the pause panel over it.
    if (TheGame* game = TheGame::Get()) {
        if (game->IsPausedByPlayer()) game->Unpause();
        game->PauseScripts();
    }
    hiding_ = UIManager::GetPanel<PausePanel_New>();  // the button that opened the editor hides it
    TouchLayout::SetShowHidden(true);
    // Edits start from what the HUD shows.
    TouchLayout::Edit(TouchLayout::Shown());
}

// The comparison matters when a newer editor has already taken the pointer in its Awake: the old
// one must not clear it.
void TouchLayoutEditor::OnDestroy() {
    if (g_touch_layout_editor == this) g_touch_layout_editor = nullptr;
}

// Repeats the test for an editor destroyed without OnDestroy; after OnDestroy it finds nothing to
// clear.
TouchLayoutEditor::~TouchLayoutEditor() {
    if (g_touch_layout_editor == this) g_touch_layout_editor = nullptr;
}

TouchLayoutEditor* TouchLayoutEditor::Get() { return g_touch_layout_editor; }

// An editor whose object is marked destroyed may still be returned by Get. It counts as closed, so
// Open makes a new one instead of handing back the dying one.
bool TouchLayoutEditor::IsOpen() { return Get() && !Get()->GetObject()->IsDestroyed(); }

// Returns the editor already open, if there is one. The result is null when there is no TheUI to
// hang the panel on or the panel could not be made.
TouchLayoutEditor* TouchLayoutEditor::Open() {
    if (IsOpen()) return Get();
    TheUI* ui = TheUI::Get();
    if (!ui) return nullptr;
    engine::Object* o = engine::UiPanels::Instantiate("UI/TouchLayoutEditor", &ui->GetTransform());
    return o ? o->GetComponent<TouchLayoutEditor>() : nullptr;
}

// An unknown id is ignored and the old selection stays.
void TouchLayoutEditor::Select(const std::string& control) {
    if (TouchLayout::IsControl(control)) selected_ = control;
}

// Converts a distance, not a point: it maps both the screen origin and delta, then subtracts, so
// the canvas's own offset cancels out. At 2 pixels per unit, 30 pixels become 15 units. Without a
// canvas the pixels come back unchanged.
Vec2 TouchLayoutEditor::ScreenToCanvasUnits(Vec2 delta) const {
    auto* r = GetComponent<engine::UiRect>();
    engine::UiCanvas* c = r ? r->Canvas() : nullptr;
    Vec2 a, b;
    if (!c || !c->ScreenToCanvas(Vec2(0), a) || !c->ScreenToCanvas(delta, b)) return delta;
    return b - a;
}

// Writes one place for the selected control into the draft. Before a checked call, start_ must
// hold the place to go back to; the drag code and the click handlers set it first.
void TouchLayoutEditor::Change(const ControlPlace& place, bool check) {
    TouchLayoutMap layout = TouchLayout::Shown();
    layout[selected_] = place;
    if (!check) {
        // While the finger moves the control follows it; the check comes when it lets go.
        TouchLayout::Edit(layout, nullptr, false);
        return;
    }
    std::string offender_id;
    const ControlPlace before = start_;
    // A refusal by itself is not enough to undo a drag, because earlier unchecked edits already
    // moved the control in the draft. So the old place is written back, unchecked so that this
    // step cannot be refused in turn.
    if (std::string e = TouchLayout::Edit(layout, &offender_id); !e.empty()) {
        layout[selected_] = before;
        TouchLayout::Edit(layout, nullptr, false);
        marked_ = offender_id;
        Say("layout.refused", e);
        return;
    }
    marked_.clear();
    Say("");
}

// Only the key is kept; Refresh looks up its text every frame, and an empty key blanks the
// message.
void TouchLayoutEditor::Say(const std::string& key, const std::string& extra) {
    message_key_ = key;
    message_extra_ = extra;
}

void TouchLayoutEditor::Update() {
    // The editor stands in for the pause panels while it is open (a window losing focus opens one);
    // the pause key leaves it.
    TheGame* game = TheGame::Get();
    // Leaves without saving, and returns at once because Close has destroyed this object.
    if (engine::Input::GetKeyDown(engine::Key::Escape)) {
        Close(false);
        return;
    }
    if (game && game->IsPausedByPlayer()) game->Unpause();
    // The editor pauses the game itself; the touch pause panel's stopped clock would hold that
    // panel's slide-out (and its cover) on screen.
    if (engine::Time::TimeScale() == 0) engine::Time::SetTimeScale(1);
    if (PausePanel_New* p = UIManager::GetPanel<PausePanel_New>(); p && p != hiding_.get()) {
        hiding_ = p;  // once: hiding again would start its slide-out over
        UIManager::HidePanel<PausePanel_New>();
    }
    const Vec2 pointer = Input::MousePosition();
    const TouchLayoutMap layout = TouchLayout::Shown();
    // Reads the copy taken at the top of this frame, so edits made further down do not show
    // through it until the next frame. A control without an entry has the default place.
    auto place_of = [&](const std::string& id) {
        auto it = layout.find(id);
        return it == layout.end() ? ControlPlace{} : it->second;
    };
    // Presses on the bar are the bar's.
    bool on_bar = false;
    if (engine::Transform* bar = GetTransform().Find("Bar"))
        if (auto* r = bar->GetObject()->GetComponent<engine::UiRect>())
            if (engine::UiCanvas* c = r->Canvas()) {
                // The canvas root and then the bar are laid out first, so the corners read below
                // are current. They are sorted by min and max because the conversion may swap
                // them.
                c->PlaceRoot();
                r->Recalculate();
                const Vec2 a = c->CanvasToScreen(r->ToCanvas().Apply(r->RectMin()));
                const Vec2 b = c->CanvasToScreen(r->ToCanvas().Apply(r->RectMax()));
                const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
                on_bar = pointer.x >= lo.x && pointer.x <= hi.x && pointer.y >= lo.y && pointer.y <= hi.y;
            }

    // A press on empty screen leaves drag_ at None and keeps the selection, so the bar goes on
    // acting on the same control.
    if (Input::GetMouseButtonDown(0) && !on_bar) {
        drag_ = Drag::None;
        Vec2 min, max;
        // The selected control's corner first: it lies over whatever is beside it.
        if (TouchLayout::ScreenBox(selected_, min, max) && glm::length(pointer - max) <= kCornerReach) {
            drag_ = Drag::Resize;
        } else {
            // The first control in list order that contains the pointer wins.
            for (const std::string& id : TouchLayout::Controls())
                if (TouchLayout::ScreenBox(id, min, max) && pointer.x >= min.x && pointer.x <= max.x &&
                    pointer.y >= min.y && pointer.y <= max.y) {
                    selected_ = id;
                    drag_ = Drag::Move;
                    break;
                }
        }
        // Later frames measure from this press and this place, not from the frame before, so
        // rounding does not pile up during a drag.
        press_ = pointer;
        start_ = place_of(selected_);
    }
    // A second finger takes over from a move or resize and scales the selected control from its
    // place at that moment, wherever the fingers are. The span is at least 1 because it is divided
    // by later.
    if (Input::TouchCount() >= 2 && drag_ != Drag::Pinch) {
        drag_ = Drag::Pinch;
        start_ = place_of(selected_);
        start_span_ = std::max(1.f, TouchLayoutEditorSpan());
    }
    if (drag_ != Drag::None && (Input::GetMouseButton(0) || Input::TouchCount() >= 2)) {
        ControlPlace p = start_;
        if (drag_ == Drag::Move) {
            // Below 3 pixels nothing is written, so a tap only selects.
            if (glm::length(pointer - press_) >= kMinDrag) {
                const Vec2 d = ScreenToCanvasUnits(pointer - press_);
                p.x = std::round(start_.x + d.x);
                p.y = std::round(start_.y + d.y);
                Change(p, false);
            }
        } else if (drag_ == Drag::Resize) {
            Vec2 min, max;
            if (TouchLayout::ScreenBox(selected_, min, max)) {
                const Vec2 centre = (min + max) * 0.5f;
                // The scale follows the ratio of distances from the control's centre: pressed 50
                // pixels away and now 75, a scale of 1 becomes 1.5. The floor of 1 avoids dividing
                // by almost nothing.
                const float from = std::max(1.f, glm::length(press_ - centre));
                const float scale = start_.scale * glm::length(pointer - centre) / from;
                p.scale =
                    std::round(std::clamp(scale, TouchLayout::kMinScale, TouchLayout::kMaxScale) * 100) / 100;
                // Skips the edit when the rounded scale is the one already shown.
                if (p.scale != place_of(selected_).scale) Change(p, false);
            }
        } else if (drag_ == Drag::Pinch) {
            // Fingers 200 pixels apart that spread to 300 take a scale of 0.8 to 1.2; the clamp
            // then keeps it within 0.5 to 2.5.
            const float scale = start_.scale * TouchLayoutEditorSpan() / start_span_;
            p.scale =
                std::round(std::clamp(scale, TouchLayout::kMinScale, TouchLayout::kMaxScale) * 100) / 100;
            Change(p, false);
        }
    } else if (drag_ != Drag::None) {
        // The finger has let go, so the draft now gets its full check, with start_ still holding
        // the place before the drag. A tap that changed nothing skips this and leaves any message
        // and mark standing.
        if (!(place_of(selected_) == start_)) Change(place_of(selected_), true);
        drag_ = Drag::None;
    }
    Refresh();
}

// Draws an outline 6 pixels outside a control's screen box. An empty id, no canvas or a control
// the HUD does not have now switches the outline off, which is how clearing marked_ hides the
// offender frame.
void TouchLayoutEditor::Frame(engine::UiRect* frame, const std::string& control) {
    if (!frame) return;
    Vec2 min, max;
    auto* root = GetComponent<engine::UiRect>();
    engine::UiCanvas* c = root ? root->Canvas() : nullptr;
    Vec2 a, b;
    const bool shown = !control.empty() && c && TouchLayout::ScreenBox(control, min, max) &&
                       c->ScreenToCanvas(min - Vec2(6), a) && c->ScreenToCanvas(max + Vec2(6), b);
    frame->GetObject()->SetActive(shown);
    if (!shown) return;
    root->Recalculate();
    // Canvas points become local to the root, then a size and a middle: corners (10, 20) and (110,
    // 60) give a size of (100, 40) at (60, 40).
    const Vec2 local_a = root->ToCanvas().Inverse().Apply(a), local_b = root->ToCanvas().Inverse().Apply(b);
    frame->anchor_min = frame->anchor_max = Vec2(0.5f);
    frame->SetPivot(Vec2(0.5f));
    frame->SetSizeDelta(glm::abs(local_b - local_a));
    frame->SetLocalPosition(engine::Vec3((local_a + local_b) * 0.5f, 0));
}

void TouchLayoutEditor::Refresh() {
    const TouchLayoutMap layout = TouchLayout::Shown();
    auto it = layout.find(selected_);
    const ControlPlace p = it == layout.end() ? ControlPlace{} : it->second;
    Frame(selection.get(), selected_);
    Frame(offender.get(), marked_);
    if (engine::UiText* t = title.get())
        t->SetText(LanguageTexts::Get("layout.title") + ": " + TouchLayout::Current() + "  |  " +
                   LanguageTexts::Get("layout.control." + selected_));
    if (engine::UiText* t = opacity_text.get())
        t->SetText(LanguageTexts::Get("layout.opacity") + " " + std::to_string(std::lround(p.opacity * 100)) +
                   "%");
    // The label names what a click will do, not the present state.
    if (engine::UiText* t = hide_label.get())
        t->SetText(LanguageTexts::Get(p.hidden ? "layout.show" : "layout.hide"));
    if (engine::UiText* t = message.get())
        t->SetText(message_key_.empty() ? "" : LanguageTexts::Get(message_key_));
}

// start_ takes the place before the toggle, so a refused change, such as showing a control that
// now lies on another, returns to it.
void TouchLayoutEditor::OnClickHide() {
    ControlPlace p = TouchLayout::Shown()[selected_];
    start_ = p;
    p.hidden = !p.hidden;
    Change(p, true);
}

// Steps to whole tenths and stops at 0.2, so a control cannot fade out entirely this way. An
// in-between 0.75 gives 6.5, which rounds to 7, so 0.7.
void TouchLayoutEditor::OnClickOpacityDown() {
    ControlPlace p = TouchLayout::Shown()[selected_];
    start_ = p;
    p.opacity = std::max(TouchLayout::kMinOpacity, std::round(p.opacity * 10 - 1) / 10);
    Change(p, true);
}

void TouchLayoutEditor::OnClickOpacityUp() {
    ControlPlace p = TouchLayout::Shown()[selected_];
    start_ = p;
    p.opacity = std::min(1.f, std::round(p.opacity * 10 + 1) / 10);
    Change(p, true);
}

// An empty map means default places throughout, so hidden controls come back too. It is only a
// draft until it is saved.
void TouchLayoutEditor::OnClickReset() {
    TouchLayout::Edit({});
    marked_.clear();
    Say("");
}

// Goes round: after the last name comes the first, which is also the choice when the current name
// is not in the list.
void TouchLayoutEditor::OnClickNextLayout() {
    const std::vector<std::string> names = TouchLayout::Names();
    auto it = std::find(names.begin(), names.end(), TouchLayout::Current());
    const std::string next = (it == names.end() || it + 1 == names.end()) ? names.front() : *(it + 1);
    if (std::string e = TouchLayout::Use(next); !e.empty()) {
        Say("layout.refused", e);
        return;
    }
    TouchLayout::Edit(TouchLayout::Shown());
    marked_.clear();
    Say("");
}

void TouchLayoutEditor::OnClickExport() {
    // Takes the shown layout, so unsaved edits are copied too.
    const std::string text = TouchLayout::Export(TouchLayout::Shown());
    if (engine::Platform* p = TouchLayoutEditorPlatform()) p->SetClipboardText(text);
    Say("layout.copied");
}

void TouchLayoutEditor::OnClickImport() {
    engine::Platform* platform = TouchLayoutEditorPlatform();
    std::string error;
    auto layout = TouchLayout::Import(platform ? platform->ClipboardText() : "", error);
    if (!layout) {
        Say("layout.bad_text", error);
        return;
    }
    std::string offender_id;
    // The checked edit puts the pasted layout into the draft that SaveDraft stores below, so it
    // has to come first. On a refusal nothing is saved and the control at fault is marked.
    if (std::string e = TouchLayout::Edit(*layout, &offender_id); !e.empty()) {
        marked_ = offender_id;
        Say("layout.refused", e);
        return;
    }
    TouchLayout::SaveDraft(TouchLayoutEditorFreeName("layout.imported_name"));
    TouchLayout::Edit(TouchLayout::Shown());
    marked_.clear();
    Say("layout.imported");
}

// A free name means the draft is stored beside the existing layouts and replaces none of them. A
// draft is then started again so that editing can go on.
void TouchLayoutEditor::OnClickSaveNew() {
    TouchLayout::SaveDraft(TouchLayoutEditorFreeName("layout.new_name"));
    TouchLayout::Edit(TouchLayout::Shown());
    Say("layout.saved");
}

void TouchLayoutEditor::OnClickCancel() { Close(false); }

void TouchLayoutEditor::OnClickDone() { Close(true); }

// Saves only when the draft differs from the current layout. Changes made over the default go
// under a new free name, since the default cannot be changed. Without keep only the draft is lost:
// layouts saved or switched to from the bar stay.
void TouchLayoutEditor::Close(bool keep) {
    if (keep && TouchLayout::Editing()) {
        const std::string current = TouchLayout::Current();
        if (!(TouchLayout::Shown() == TouchLayout::CurrentLayout()))
            TouchLayout::SaveDraft(current == TouchLayout::kDefaultName
                                       ? TouchLayoutEditorFreeName("layout.new_name")
                                       : current);
    }
    // Has to follow the comparison and save above, which read the draft that this drops.
    TouchLayout::Discard();
    TouchLayout::SetShowHidden(false);
    // The editor took the pause panels' place, so closing it goes back to play.
    if (TheGame* game = TheGame::Get()) game->UnpauseScripts();
    engine::Object::Destroy(GetObject());
}

}  // namespace Kestrow
