/*
 * Shows the screen and sound settings as buttons, labels and bars, and passes each change on to
 * ScreenOptions or, for tips and the minimap, straight to the settings store. The page holds no
 * copy of the values apart from the full-screen state it last drew. Each change is followed by
 * Refresh, which reads everything back, so the page shows what was accepted, not what was asked
 * for. Init connects the bars once; Update watches for full-screen changes made elsewhere.
 */
#include "kestrow/meta/ScreenSettingPanel.h"

#include <cmath>

#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiSlider.h"
#include "kestrow/game/Hints.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/meta/ScreenOptions.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/ui/Minimap.h"

KESTROW_REGISTER_COMPONENT(ScreenSettingPanel);

namespace {
// Runs during static initialisation and registers the handlers under the strings they are called
// by; a renamed method needs its string checked as well.
const bool kScreenSettingPanelWired = [] {
    using engine::UiMethods;
    using P = ScreenSettingPanel;
    const char* n = "ScreenSettingPanel";
    UiMethods::Add<P>(n, "OnClose", &P::OnClose);
    UiMethods::Add<P>(n, "OnFullscreen", &P::OnFullscreen);
    UiMethods::Add<P>(n, "OnShadows", &P::OnShadows);
    UiMethods::Add<P>(n, "OnVsync", &P::OnVsync);
    UiMethods::Add<P>(n, "OnTips", &P::OnTips);
    UiMethods::Add<P>(n, "OnMinimapTurns", &P::OnMinimapTurns);
    UiMethods::Add<P>(n, "OnFrameCap", &P::OnFrameCap);
    UiMethods::Add<P>(n, "OnRenderScaleDown", &P::OnRenderScaleDown);
    UiMethods::Add<P>(n, "OnRenderScaleUp", &P::OnRenderScaleUp);
    UiMethods::Add<P>(n, "OnMasterDown", &P::OnMasterDown);
    UiMethods::Add<P>(n, "OnMasterUp", &P::OnMasterUp);
    UiMethods::Add<P>(n, "OnMusicDown", &P::OnMusicDown);
    UiMethods::Add<P>(n, "OnMusicUp", &P::OnMusicUp);
    UiMethods::Add<P>(n, "OnEffectsDown", &P::OnEffectsDown);
    UiMethods::Add<P>(n, "OnEffectsUp", &P::OnEffectsUp);
    return true;
}();

// Runs parallel to kScreenVolumeRows: the same index must mean the same volume in both, and
// StepVolume uses it too.
constexpr const char* kScreenVolumeKeys[3] = {ScreenOptions::kMasterVolume, ScreenOptions::kMusicVolume,
                                              ScreenOptions::kEffectsVolume};
constexpr const char* kScreenVolumeRows[3] = {"Master", "Music", "Effects"};

// Gives the English and Chinese text for a key. An unknown key is returned as its own text in
// both, so a missing entry is visible on the page instead of blank.
std::pair<std::string, std::string> ScreenTexts(const std::string& key) {
    if (const LanguageTexts::Pair* p = LanguageTexts::Find(key)) return {p->english, p->chinese};
    return {key, key};
}
}  // namespace

void ScreenSettingPanel::Reflect(engine::TypeBuilder& t) {
    (void)kScreenSettingPanelWired;
    BasePanel::Reflect(t);
}

// Connects the four bars to their settings and then draws the page. The scale bar has ten steps: a
// position of 0.53 rounds to 5 and sets 50 + 5 * 5 = 75 percent.
void ScreenSettingPanel::Init() {
    // A bar follows the pointer: pressed where the value should be, or dragged along.
    auto wire = [this](const std::string& row, std::function<void(float)> set) {
        engine::Object* o = Child("Form/" + row + "/Bar");
        auto* slider = o ? o->GetComponent<engine::UiSlider>() : nullptr;
        // A layout without this bar is accepted; the row just cannot be dragged.
        if (!slider) return;
        slider->interactable = true;
        // The callback holds a Ref and tests it after setting the value, so Refresh is not called
        // on a panel that has gone by then.
        engine::Ref<ScreenSettingPanel> self(this);
        slider->on_change.Add(this, [self, set](float v) {
            set(v);
            if (self) self->Refresh();
        });
    };
    // The scale bar runs from 50 % to 100 % in steps of 5.
    wire("RenderScale",
         [](float t) { ScreenOptions::SetRenderScale(50 + static_cast<int>(std::lround(t * 10)) * 5); });
    // Volume bars are rounded to whole percents, 0.537 becoming 0.54, so the stored value matches
    // the number shown. The key is captured by value because the callbacks outlive the loop.
    for (int i = 0; i < 3; ++i) {
        const char* key = kScreenVolumeKeys[i];
        wire(kScreenVolumeRows[i],
             [key](float v) { ScreenOptions::SetVolume(key, std::round(v * 100) / 100); });
    }
    Refresh();
}

// Values may have changed while the page was hidden, so they are read again each time it is shown.
void ScreenSettingPanel::ShowPanel() {
    PanelFadeIn();
    Refresh();
}

// F11 and Alt+Enter change the window behind the page's back; its label follows.
void ScreenSettingPanel::Update() {
    // Refresh records the state it draws, so one change leads to one redraw, not one per frame.
    if (ScreenOptions::Fullscreen() != shown_fullscreen_) Refresh();
}

void ScreenSettingPanel::Refresh() {
    auto on = ScreenTexts("screen.on"), off = ScreenTexts("screen.off");
    // Stored before the label is written, so that label and Update's comparison rest on the same
    // reading.
    shown_fullscreen_ = ScreenOptions::Fullscreen();
    auto full = shown_fullscreen_ ? on : off;
    SetText("Form/Fullscreen/Label", full.first, full.second);
    auto vs = ScreenOptions::Vsync() ? on : off;
    SetText("Form/Vsync/Label", vs.first, vs.second);
    auto tips = Kestrow::Hints::Enabled() ? on : off;
    SetText("Form/Tips/Label", tips.first, tips.second);
    auto turns = Kestrow::Minimap::Rotates() ? on : off;
    SetText("Form/MinimapTurns/Label", turns.first, turns.second);
    const int q = ScreenOptions::Shadows();
    auto sh = q == 0 ? off : ScreenTexts(q == 1 ? "screen.shadows.low" : "screen.shadows.high");
    SetText("Form/Shadows/Label", sh.first, sh.second);
    const int cap = ScreenOptions::FrameCap();
    // Both 0, no cap, and -1, no choice made, are shown as unlimited.
    if (cap > 0) {
        auto fps = ScreenTexts("screen.fps");
        SetText("Form/FrameCap/Label", std::to_string(cap) + " " + fps.first,
                std::to_string(cap) + " " + fps.second);
    } else {
        auto u = ScreenTexts("screen.unlimited");
        SetText("Form/FrameCap/Label", u.first, u.second);
    }
    // Takes the bar position and the percentage separately because they differ for the render
    // scale: 75 percent sits at the middle of its bar.
    auto bar = [this](const std::string& row, float fraction, int percent) {
        SetText("Form/" + row + "/Bar/Value", std::to_string(percent) + "%");
        if (engine::Object* o = Child("Form/" + row + "/Bar"))
            if (auto* s = o->GetComponent<engine::UiSlider>()) s->SetValue(fraction);
    };
    const int scale = ScreenOptions::RenderScale();
    // The reverse of the mapping in Init: 50 gives 0, 75 gives 0.5 and 100 gives 1.
    bar("RenderScale", (scale - 50) / 50.0f, scale);
    for (int i = 0; i < 3; ++i) {
        const float v = ScreenOptions::Volume(kScreenVolumeKeys[i]);
        bar(kScreenVolumeRows[i], v, static_cast<int>(std::lround(v * 100)));
    }
}

void ScreenSettingPanel::OnClose() {
    UIManager::HidePanel<ScreenSettingPanel>();
    PlayButton();
}

void ScreenSettingPanel::OnFullscreen() {
    PlayButton();
    // Toggles from the state actually in force, so a switch made by keyboard in between is taken
    // into account.
    ScreenOptions::SetFullscreen(!ScreenOptions::Fullscreen());
    Refresh();
}

void ScreenSettingPanel::OnShadows() {
    PlayButton();
    // Goes from off to low to high and round again, as (2 + 1) % 3 is 0. The first press stores a
    // choice of its own, which from then on outranks the default taken from the battery profile.
    ScreenOptions::SetShadows((ScreenOptions::Shadows() + 1) % 3);
    Refresh();
}

void ScreenSettingPanel::OnVsync() {
    PlayButton();
    ScreenOptions::SetVsync(!ScreenOptions::Vsync());
    Refresh();
}

void ScreenSettingPanel::OnTips() {
    PlayButton();
    // Tips are not among the ScreenOptions, so the key is written directly and no Apply is needed.
    engine::Settings::SetInt(Kestrow::Hints::kEnabledKey, Kestrow::Hints::Enabled() ? 0 : 1);
    Refresh();
}

void ScreenSettingPanel::OnMinimapTurns() {
    PlayButton();
    // Flips the key as OnTips does; Refresh then reads the new state through Minimap::Rotates.
    engine::Settings::SetInt(Kestrow::Minimap::kRotateKey, Kestrow::Minimap::Rotates() ? 0 : 1);
    Refresh();
}

void ScreenSettingPanel::OnFrameCap() {
    PlayButton();
    // 30, 60, unlimited, round again; a cap nobody chose yet counts as unlimited.
    const int now = ScreenOptions::FrameCap();
    ScreenOptions::SetFrameCap(now == 30 ? 60 : now == 60 ? 0 : 30);
    Refresh();
}

// delta is in percentage points. SetRenderScale does the limiting, so a step down from 50 stays at
// 50.
void ScreenSettingPanel::StepScale(int delta) {
    PlayButton();
    ScreenOptions::SetRenderScale(ScreenOptions::RenderScale() + delta);
    Refresh();
}

// which is an index into kScreenVolumeKeys and is not checked, so it must be 0, 1 or 2. A step up
// of 0.1 from 0.37 gives 0.47, which is rounded to 0.5; one from 1.0 gives 1.1, which SetVolume
// clamps back to 1.
void ScreenSettingPanel::StepVolume(int which, float delta) {
    const float now = ScreenOptions::Volume(kScreenVolumeKeys[which]);
    // Whole tenths, so ten presses always reach the end.
    ScreenOptions::SetVolume(kScreenVolumeKeys[which], std::round((now + delta) * 10) / 10);
    // Comes after the change, unlike in StepScale, so that any sound of the press is heard at the
    // new volume.
    PlayButton();
    Refresh();
}
