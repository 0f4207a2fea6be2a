/*
 * Pages through the game's actions with their key and pad bindings, followed by a few setting
 * rows, and lets the player rebind or step them. A press on a binding cell sets waiting_ and turns
 * capturing on; Update then looks for the new input and passes it to Captured. That either applies
 * it or, when another action holds the input, sets conflict_ and leaves the choice to OnSwap,
 * OnClear or OnCancel. StopWaiting ends each of these paths, and Refresh redraws the whole page
 * from the current state, so it has to follow a state change that should be seen.
 */
#include "kestrow/meta/ControlsSettingPanel.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(ControlsSettingPanel);

namespace {
using engine::Key;
using engine::PadButton;
using Kestrow::KeyBindings;

// Runs during static initialisation and registers the handlers under the names by which the
// interface calls them.
const bool kControlsSettingPanelWired = [] {
    using engine::UiMethods;
    using P = ControlsSettingPanel;
    const char* n = "ControlsSettingPanel";
    UiMethods::Add<P>(n, "OnClose", &P::OnClose);
    UiMethods::Add<P>(n, "OnPrev", &P::OnPrev);
    UiMethods::Add<P>(n, "OnNext", &P::OnNext);
    UiMethods::Add<P>(n, "OnResetKeys", &P::OnResetKeys);
    UiMethods::Add<P>(n, "OnResetPad", &P::OnResetPad);
    UiMethods::Add<P>(n, "OnSwap", &P::OnSwap);
    UiMethods::Add<P>(n, "OnClear", &P::OnClear);
    UiMethods::Add<P>(n, "OnCancel", &P::OnCancel);
    // Each row gets two handlers that differ only in device: row 2 is reached as OnKey2 and
    // OnPad2, and both end in OnCell(2, ...). The lambda captures row and device by value because
    // it outlives the loop.
    for (int row = 0; row < ControlsSettingPanel::kRows; ++row)
        for (auto [prefix, device] :
             {std::pair{"OnKey", KeyBindings::Device::Keys}, std::pair{"OnPad", KeyBindings::Device::Pad}})
            UiMethods::Add(n, prefix + std::to_string(row),
                           [row, device](engine::Component& c, const engine::UiArg&) {
                               static_cast<P&>(c).OnCell(row, device);
                           });
    return true;
}();

// Returns English first, then Chinese. A key with no text stands for itself in both, so a gap
// shows on screen instead of an empty label.
std::pair<std::string, std::string> ControlsTexts(const std::string& key) {
    if (const LanguageTexts::Pair* p = LanguageTexts::Find(key)) return {p->english, p->chinese};
    return {key, key};
}

// "{0}", "{1}"... in both texts, each with its own language's value.
std::pair<std::string, std::string> ControlsFormat(
    const std::string& key, const std::vector<std::pair<std::string, std::string>>& args) {
    auto t = ControlsTexts(key);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search resumes behind the inserted value, so a value that contains its own mark is
        // not expanded again and the loop ends.
        for (auto [s, v] : {std::pair{&t.first, &args[i].first}, std::pair{&t.second, &args[i].second}})
            for (size_t at = s->find(mark); at != std::string::npos; at = s->find(mark, at + v->size()))
                s->replace(at, mark.size(), *v);
    }
    return t;
}

// An action that KeyBindings does not know is titled with its raw name.
std::pair<std::string, std::string> ActionTitle(const std::string& action) {
    const KeyBindings::Action* a = KeyBindings::Find(action);
    return a ? ControlsTexts(a->text_key) : std::pair{action, action};
}

std::string PadLabel(PadButton b) {
    // The order must follow the PadButton values, since the button's number is the index. Count,
    // used here for "no button", gives an empty label.
    static const char* kLabels[] = {"A",  "B",  "X",  "Y",  "Back", "Guide", "Start", "LS",
                                    "RS", "LB", "RB", "D↑", "D↓",   "D←",    "D→"};
    const int i = static_cast<int>(b);
    return i >= 0 && i < static_cast<int>(PadButton::Count) ? kLabels[i] : "";
}

// Joins the action's keys with " / ", so two keys A and B read "A / B"; with no key at all the
// "none" text appears in each language.
std::pair<std::string, std::string> KeysLabel(const std::string& action) {
    std::string s;
    for (Key k : KeyBindings::Keys(action)) s += (s.empty() ? "" : " / ") + KeyBindings::KeyLabel(k);
    if (!s.empty()) return {s, s};
    return ControlsTexts("controls.none");
}

std::pair<std::string, std::string> ButtonsLabel(const std::string& action) {
    std::string s;
    for (PadButton b : KeyBindings::Buttons(action)) s += (s.empty() ? "" : " / ") + PadLabel(b);
    if (!s.empty()) return {s, s};
    return ControlsTexts("controls.none");
}

// Keys the page never takes: they belong to the window (full screen, screenshot).
bool ControlsReservedKey(Key k) { return k == Key::F11 || k == Key::F12 || k == Key::Escape; }

constexpr float kSensitivities[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f};
constexpr float kDeadZones[] = {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f};

template <size_t N>
float NextChoice(const float (&choices)[N], float now) {
    for (float c : choices)
        if (c > now + 0.001f) return c;
    return choices[0];
}
}  // namespace

void ControlsSettingPanel::Reflect(engine::TypeBuilder& t) {
    (void)kControlsSettingPanelWired;
    BasePanel::Reflect(t);
}

// Rounds up so that a partly filled last page counts: with 8 rows to a page, 17 entries would give
// (17 + 7) / 8 = 3 pages.
int ControlsSettingPanel::Pages() {
    const int entries = static_cast<int>(KeyBindings::Actions().size()) + kSettingRows;
    return (entries + kRows - 1) / kRows;
}

void ControlsSettingPanel::Init() { Refresh(); }

void ControlsSettingPanel::ShowPanel() {
    PanelFadeIn();
    Refresh();
}

// Waiting ends before the slide-out begins, so capturing is not left on while the panel leaves.
void ControlsSettingPanel::HidePanel(std::function<void()> cb) {
    StopWaiting();
    BasePanel::HidePanel(std::move(cb));
}

// The capturing flag belongs to KeyBindings and outlives the panel, so a panel destroyed in the
// middle of a capture has to turn it off.
void ControlsSettingPanel::OnDestroy() {
    if (!waiting_.empty()) KeyBindings::SetCapturing(false);
}

void ControlsSettingPanel::Refresh() {
    const auto& actions = KeyBindings::Actions();
    const int count = static_cast<int>(actions.size());
    for (int row = 0; row < kRows; ++row) {
        const std::string at = "Form/Rows/Row" + std::to_string(row);
        // Index into one combined list: the actions come first, then the setting rows. Rows past
        // the end of both are hidden, which happens on the last page.
        const int e = page_ * kRows + row;
        SetActive(at, e < count + kSettingRows);
        if (e >= count + kSettingRows) continue;
        if (e < count) {
            const std::string name = actions[e].name;
            auto title = ActionTitle(name);
            SetText(at + "/Name", title.first, title.second);
            // The same row objects serve every page, so the pad cell has to be shown again where a
            // setting row hid it before.
            SetActive(at + "/Pad", true);
            const bool waiting = waiting_ == name;
            auto wait = ControlsTexts("controls.waiting");
            // Only the cell of the device being bound shows the waiting text; the other one keeps
            // its labels.
            auto keys = waiting && device_ == KeyBindings::Device::Keys ? wait : KeysLabel(name);
            auto pad = waiting && device_ == KeyBindings::Device::Pad ? wait : ButtonsLabel(name);
            SetText(at + "/Key/Label", keys.first, keys.second);
            SetText(at + "/Pad/Label", pad.first, pad.second);
            continue;
        }
        const int which = e - count;
        static const char* kTitles[kSettingRows] = {"controls.sensitivity", "controls.invert_y",
                                                    "controls.dead_zone"};
        auto title = ControlsTexts(kTitles[which]);
        SetText(at + "/Name", title.first, title.second);
        // A setting has a single value, shown in the key cell.
        SetActive(at + "/Pad", false);
        char buf[32];
        if (which == 0) {
            std::snprintf(buf, sizeof buf, "%.2f×", KeyBindings::Sensitivity());
            SetText(at + "/Key/Label", buf);
        } else if (which == 1) {
            auto v = ControlsTexts(KeyBindings::InvertY() ? "screen.on" : "screen.off");
            SetText(at + "/Key/Label", v.first, v.second);
        } else {
            // Rounded, not truncated, so a product just under a whole percent does not show one
            // too few; 0.15 reads "15%".
            std::snprintf(buf, sizeof buf, "%d%%",
                          static_cast<int>(std::lround(KeyBindings::DeadZone() * 100)));
            SetText(at + "/Key/Label", buf);
        }
    }
    SetText("Form/Page", std::to_string(page_ + 1) + "/" + std::to_string(Pages()));
    if (!waiting_.empty()) {
        auto title = ActionTitle(waiting_);
        auto p = ControlsFormat(
            device_ == KeyBindings::Device::Keys ? "controls.press_key" : "controls.press_button", {title});
        SetText("Form/Prompt", p.first, p.second);
    } else {
        auto p = ControlsTexts("controls.hint");
        SetText("Form/Prompt", p.first, p.second);
    }
    const bool conflict = !conflict_.empty();
    SetActive("Form/Prompt", !conflict);
    SetActive("Form/Conflict", conflict);
    SetActive("Form/Rows", !conflict);
    // Locked for the whole capture as well as the conflict. The page and reset handlers do not
    // test waiting_ themselves, so this lock is what holds them back meanwhile.
    for (const char* b : {"Form/Close", "Form/Prev", "Form/Next", "Form/ResetKeys", "Form/ResetPad"})
        SetInteractable(b, !conflict && waiting_.empty());
    if (conflict) {
        const bool keys = device_ == KeyBindings::Device::Keys;
        const std::string value = keys ? KeyBindings::KeyLabel(pending_key_) : PadLabel(pending_button_);
        auto old = keys ? KeysLabel(waiting_) : ButtonsLabel(waiting_);
        // The marks are {0} the new input, {1} the action that holds it, {2} the action being
        // bound and {3} what that action has now.
        auto m = ControlsFormat("controls.conflict",
                                {{value, value}, ActionTitle(conflict_), ActionTitle(waiting_), old});
        SetText("Form/Conflict/Message", m.first, m.second);
    }
}

// Ignored while a capture or conflict is open, so waiting_ cannot be replaced halfway. A setting
// row steps at once and never enters the waiting state, whichever device was passed.
void ControlsSettingPanel::OnCell(int row, KeyBindings::Device device) {
    if (!waiting_.empty() || !conflict_.empty()) return;
    PlayButton();
    const auto& actions = KeyBindings::Actions();
    const int count = static_cast<int>(actions.size());
    const int e = page_ * kRows + row;
    if (e >= count) {
        if (e < count + kSettingRows) StepSetting(e - count);
        return;
    }
    waiting_ = actions[e].name;
    device_ = device;
    // The press that chose the cell is not the new key.
    wait_from_frame_ = engine::Time::FrameCount() + 1;
    KeyBindings::SetCapturing(true);
    Refresh();
}

void ControlsSettingPanel::StepSetting(int which) {
    if (which == 0) KeyBindings::SetSensitivity(NextChoice(kSensitivities, KeyBindings::Sensitivity()));
    if (which == 1) KeyBindings::SetInvertY(!KeyBindings::InvertY());
    if (which == 2) KeyBindings::SetDeadZone(NextChoice(kDeadZones, KeyBindings::DeadZone()));
    Refresh();
}

// Polls only between the cell press and the captured input; an open conflict pauses it because the
// choice is then made with buttons.
void ControlsSettingPanel::Update() {
    if (waiting_.empty() || !conflict_.empty() || engine::Time::FrameCount() < wait_from_frame_) return;
    using engine::Input;
    // Escape, or a click anywhere (mouse buttons are not bound), gives up.
    if (Input::GetKeyDown(Key::Escape) || Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1)) {
        StopWaiting();
        Refresh();
        return;
    }
    if (device_ == KeyBindings::Device::Keys) {
        // Starts after None, which is no key. If several keys go down in one frame, the one with
        // the lowest number wins; a reserved key is passed over and the wait goes on.
        for (int k = static_cast<int>(Key::None) + 1; k < static_cast<int>(Key::Count); ++k) {
            const Key key = static_cast<Key>(k);
            if (!ControlsReservedKey(key) && Input::GetKeyDown(key)) return Captured(key, PadButton::Count);
        }
    } else {
        for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
            const PadButton button = static_cast<PadButton>(b);
            if (button != PadButton::Guide && Input::GetPadButtonDown(button))
                return Captured(Key::None, button);
        }
    }
}

// Exactly one argument is real: the key is None for a pad press, and the button is Count for a key
// press. Apply and the conflict message rely on this.
void ControlsSettingPanel::Captured(Key key, PadButton button) {
    pending_key_ = key;
    pending_button_ = button;
    const std::string other =
        key != Key::None ? KeyBindings::Conflict(waiting_, key) : KeyBindings::Conflict(waiting_, button);
    if (other.empty()) return Apply(true);
    // The menu keys steer the three choices now.
    KeyBindings::SetCapturing(false);
    // waiting_ stays set beside conflict_, as the message and the later Apply still need to know
    // which action is being bound.
    conflict_ = other;
    Refresh();
}

// Must write the binding before StopWaiting, which clears both the action's name and the pending
// input.
void ControlsSettingPanel::Apply(bool swap) {
    if (pending_key_ != Key::None)
        KeyBindings::SetKey(waiting_, pending_key_, swap);
    else if (pending_button_ != PadButton::Count)
        KeyBindings::SetButton(waiting_, pending_button_, swap);
    StopWaiting();
    Refresh();
}

// Touches the capturing flag only if this panel was waiting, so it can be called at any time. It
// does not redraw; callers that stay open refresh afterwards.
void ControlsSettingPanel::StopWaiting() {
    if (!waiting_.empty()) KeyBindings::SetCapturing(false);
    waiting_.clear();
    conflict_.clear();
    pending_key_ = Key::None;
    pending_button_ = PadButton::Count;
}

void ControlsSettingPanel::OnSwap() {
    if (conflict_.empty()) return;
    PlayButton();
    Apply(true);
}

void ControlsSettingPanel::OnClear() {
    if (conflict_.empty()) return;
    PlayButton();
    Apply(false);
}

// Drops the pending input without writing it, so both actions keep their bindings.
void ControlsSettingPanel::OnCancel() {
    PlayButton();
    StopWaiting();
    Refresh();
}

// Also refuses during a conflict, because waiting_ is still set then.
void ControlsSettingPanel::OnClose() {
    if (!waiting_.empty()) return;
    UIManager::HidePanel<ControlsSettingPanel>();
    PlayButton();
}

void ControlsSettingPanel::OnPrev() {
    PlayButton();
    // Adding the page count first keeps the remainder from going negative: from page 0 of 3, (0 +
    // 3 - 1) % 3 = 2, the last page.
    page_ = (page_ + Pages() - 1) % Pages();
    Refresh();
}

void ControlsSettingPanel::OnNext() {
    PlayButton();
    page_ = (page_ + 1) % Pages();
    Refresh();
}

void ControlsSettingPanel::OnResetKeys() {
    PlayButton();
    KeyBindings::Reset(KeyBindings::Device::Keys);
    Refresh();
}

void ControlsSettingPanel::OnResetPad() {
    PlayButton();
    KeyBindings::Reset(KeyBindings::Device::Pad);
    Refresh();
}
