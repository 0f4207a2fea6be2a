/*
 * Shows the player's options and changes them. The values live in GameOptions and BKMusic, and the
 * panel itself holds only exitbool, so what it draws is read back from those stores. The text
 * size, language, battery and autosave handlers share one path: play the click, work out the next
 * value from the stored one, write it, then call Refresh. The music and sound handlers switch a
 * pair of objects themselves, and ShowPanel sets these pairs again from BKMusic on every opening.
 */
#include "kestrow/meta/SettingPanel.h"

#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIde.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/lang/LanguageManager.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/meta/BKMusic.h"
#include "kestrow/meta/ControlsSettingPanel.h"
#include "kestrow/meta/DialogPanels.h"
#include "kestrow/meta/GameOptions.h"
#include "kestrow/meta/ScreenSettingPanel.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(SettingPanel);

namespace {
const bool kSettingPanelWired = [] {
    using engine::UiMethods;
    UiMethods::Add<SettingPanel>("SettingPanel", "OnClose", &SettingPanel::OnClose);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnExit", &SettingPanel::OnExit);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnLogout", &SettingPanel::OnLogout);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnMusicOpen", &SettingPanel::OnMusicOpen);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnMusicClose", &SettingPanel::OnMusicClose);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnSoundOpen", &SettingPanel::OnSoundOpen);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnSoundClose", &SettingPanel::OnSoundClose);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnTextSize", &SettingPanel::OnTextSize);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnLanguage", &SettingPanel::OnLanguage);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnBattery", &SettingPanel::OnBattery);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnAutosave", &SettingPanel::OnAutosave);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnScreen", &SettingPanel::OnScreen);
    UiMethods::Add<SettingPanel>("SettingPanel", "OnControls", &SettingPanel::OnControls);
    return true;
}();

// The English and Chinese texts of a key, joined to a value shown in both.
std::pair<std::string, std::string> Texts(const std::string& key) {
    // A key with no entry is shown as itself in both languages, so a missing text appears on
    // screen as its key.
    if (const LanguageTexts::Pair* p = LanguageTexts::Find(key)) return {p->english, p->chinese};
    return {key, key};
}
}  // namespace

void SettingPanel::Reflect(engine::TypeBuilder& t) {
    (void)kSettingPanelWired;
    BasePanel::Reflect(t);
    t.Field("exitbool", &SettingPanel::exitbool);
}

void SettingPanel::Init() {
    // The channel's answer may come later than this call, so the callback holds a Ref and tests it
    // before it touches the panel.
    engine::Ref<SettingPanel> self(this);
    ClientIdeSystem::RequestChannel(ClientIde::ChannelInfo, [self](const ChannelObj& c) {
        if (!self) return;
        self->SetActive("Form/Logout", c.showLogout);
        self->SetActive("Form/Email", c.showMail);
        self->SetText("Form/Email", "Email:" + c.mail, "客服邮箱:" + c.mail);
        // Until the answer comes exitbool keeps its earlier value, false by default, and OnExit
        // goes by that.
        self->exitbool = c.showExit;
    });
    // The option labels need nothing from the channel, so they are filled without waiting for its
    // answer.
    Refresh();
}

void SettingPanel::ShowPanel() {
    PanelFadeIn();
    // One object of each pair is active at a time: the open one for a nonzero value, the close one
    // for 0.
    const bool music = BKMusic::MusicValue() != 0, sound = BKMusic::SoundValue() != 0;
    SetActive("Form/MusicOpen", music);
    SetActive("Form/MusicClose", !music);
    SetActive("Form/SoundOpen", sound);
    SetActive("Form/SoundClose", !sound);
    Refresh();
    ClientIdeSystem::Control(ClientIde::Native, "101", true, {});
}

void SettingPanel::HidePanel(std::function<void()> cb) {
    // The callback is moved into the base call, so it must not be used after this line.
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdHome();
}

void SettingPanel::Refresh() {
    static const char* kSizes[] = {"settings.text.small", "settings.text.normal", "settings.text.large"};
    // TextSize indexes the table directly and must be 0, 1 or 2. A further size needs an entry
    // here as well as a larger kTextSizes.
    auto size = Texts(kSizes[GameOptions::TextSize()]);
    SetText("Form/TextSize/Label", size.first, size.second);
    const std::string lang = GameOptions::LanguageSetting();
    // Any setting other than "en" and "zh" gets the device label.
    auto l = Texts(lang == "en"   ? "settings.lang.en"
                   : lang == "zh" ? "settings.lang.zh"
                                  : "settings.lang.device");
    SetText("Form/Language/Label", l.first, l.second);
    auto b = Texts(GameOptions::Battery() == 0 ? "settings.battery.saver" : "settings.battery.smooth");
    SetText("Form/Battery/Label", b.first, b.second);
    const float hours = GameOptions::AutosaveHours();
    if (hours <= 0) {
        auto off = Texts("settings.autosave.off");
        SetText("Form/Autosave/Label", off.first, off.second);
    } else {
        auto h = Texts("settings.autosave.every");
        // Rounded for the label only, halves away from zero: 2.5 stored hours read as "3h", while
        // the store keeps 2.5.
        const std::string n = std::to_string(static_cast<int>(std::lround(hours)));
        SetText("Form/Autosave/Label", h.first + " " + n + "h", h.second + " " + n + "小时");
    }
}

void SettingPanel::OnClose() {
    UIManager::HidePanel<SettingPanel>();
    PlayButton();
}

void SettingPanel::OnExit() {
    // exitbool is the channel's showExit. With it the game asks through its own ExitPanel; without
    // it the request goes to AdQuit, and no click is played here.
    if (exitbool) {
        UIManager::ShowPanel<ExitPanel>();
        PlayButton();
    } else {
        AdShow::AdQuit();
    }
}

void SettingPanel::OnLogout() {
    UIManager::ShowPanel<LogoutPanel>();
    PlayButton();
}

// In spite of the name this turns the music off: the name is that of the object shown while music
// is on. Refresh does not cover this pair, so it is switched here.
void SettingPanel::OnMusicOpen() {
    SetActive("Form/MusicOpen", false);
    SetActive("Form/MusicClose", true);
    BKMusic::StopMusic();
    PlayButton();
}

void SettingPanel::OnMusicClose() {
    SetActive("Form/MusicOpen", true);
    SetActive("Form/MusicClose", false);
    // The track is named outright, so this one is asked for whatever was playing before the music
    // was stopped.
    BKMusic::PlayMusic("Sounds/7月25日(1)");
    PlayButton();
}

void SettingPanel::OnSoundOpen() {
    SetActive("Form/SoundOpen", false);
    SetActive("Form/SoundClose", true);
    // The click is asked for before StopSound, while sounds are still on. OnSoundClose has the
    // opposite order, so that its click comes after sounds are back.
    PlayButton();
    BKMusic::StopSound();
}

void SettingPanel::OnSoundClose() {
    SetActive("Form/SoundOpen", true);
    SetActive("Form/SoundClose", false);
    BKMusic::OpenSound();
    PlayButton();
}

void SettingPanel::OnTextSize() {
    PlayButton();
    // Steps up and wraps round: with kTextSizes at 3, size 1 gives 2, and size 2 gives (2 + 1) % 3
    // = 0.
    GameOptions::SetTextSize((GameOptions::TextSize() + 1) % GameOptions::kTextSizes);
    Refresh();
}

void SettingPanel::OnLanguage() {
    PlayButton();
    // English, Chinese, then the device's, round again.
    const std::string now = GameOptions::LanguageSetting();
    // Any value that is neither "en" nor "zh" takes the last branch, so an unexpected stored
    // setting joins the round again at "en".
    GameOptions::SetLanguageSetting(now == "en" ? "zh" : now == "zh" ? "" : "en");
    Refresh();
}

void SettingPanel::OnBattery() {
    PlayButton();
    // Every nonzero profile counts as smooth, as it does in Refresh, and goes to 0.
    GameOptions::SetBattery(GameOptions::Battery() == 0 ? 1 : 0);
    Refresh();
}

void SettingPanel::OnAutosave() {
    PlayButton();
    const float now = GameOptions::AutosaveHours();
    // Picks the first choice above the stored hours, so the choices must be in ascending order.
    // The first one is preset as the wrap-round when nothing is larger: with choices 0, 1 and 4, a
    // stored 1 gives 4, and 4 gives 0. The 0.01 margin keeps a float that differs slightly from
    // its own choice from selecting that choice again.
    float next = GameOptions::kAutosaveChoices[0];
    for (float c : GameOptions::kAutosaveChoices)
        if (c > now + 0.01f) {
            next = c;
            break;
        }
    GameOptions::SetAutosaveHours(next);
    Refresh();
}

void SettingPanel::OnScreen() {
    PlayButton();
    UIManager::ShowPanel<ScreenSettingPanel>();
}

void SettingPanel::OnControls() {
    PlayButton();
    UIManager::ShowPanel<ControlsSettingPanel>();
}
