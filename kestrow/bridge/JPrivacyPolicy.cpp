/*
 * Runs the consent step ahead of the game scene. Start shows the view, or goes straight on when
 * consent is stored or asking is switched off; onEnter stores the consent and continues. The host
 * can bring the view back through showPPScene or go straight to the game through openGame.
 * JPPDetails asks the host for the policy text each time it is shown.
 */
#include "kestrow/bridge/JPrivacyPolicy.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiText.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/meta/GameOptions.h"

KESTROW_REGISTER_COMPONENT(JPrivacyPolicy);
KESTROW_REGISTER_COMPONENT(JPPDetails);

namespace {
// Runs during static initialisation and registers the methods under the names UI data uses to call
// them.
const bool kJPrivacyPolicyWired = [] {
    engine::UiMethods::Add<JPrivacyPolicy>("JPrivacyPolicy", "onEnter", &JPrivacyPolicy::onEnter);
    engine::UiMethods::Add<JPrivacyPolicy>("JPrivacyPolicy", "onExit", &JPrivacyPolicy::onExit);
    engine::UiMethods::Add<JPrivacyPolicy>("JPrivacyPolicy", "showPP", &JPrivacyPolicy::showPP);
    engine::UiMethods::Add<JPPDetails>("JPPDetails", "show", &JPPDetails::show);
    engine::UiMethods::Add<JPPDetails>("JPPDetails", "hide", &JPPDetails::hide);
    return true;
}();

// Null when the object has no child called "View", so callers check before using it.
engine::Object* ViewOf(engine::Component& c) {
    engine::Transform* v = c.GetObject()->GetTransform().Find("View");
    return v ? v->GetObject() : nullptr;
}
}  // namespace

void JPrivacyPolicy::Reflect(engine::TypeBuilder& t) {
    (void)kJPrivacyPolicyWired;
    t.Field("ask_until_agreed", &JPrivacyPolicy::ask_until_agreed);
}

void JPrivacyPolicy::Start() {
    // The first screen of a start already reads at the player's text size.
    GameOptions::Repair();
    GameOptions::Apply();
    // Only the exact stored text "Agreed" counts as consent; a missing or different value asks
    // again.
    const bool ask = ask_until_agreed && engine::Settings::GetString(kAgreedKey) != "Agreed";
    if (engine::Object* v = ViewOf(*this)) v->SetActive(ask);
    if (!ask) openGame();
}

// Host messages can call this at any time, so the index check avoids reloading a game scene that
// is already running.
void JPrivacyPolicy::openGame() {
    // The scene after the privacy screen in the build list.
    if (engine::SceneManager::ActiveSceneIndex() != 1) engine::SceneManager::LoadScene(1);
}

// Stored consent wins over the host's request to show the view.
void JPrivacyPolicy::showPPScene() {
    if (engine::Settings::GetString(kAgreedKey) == "Agreed") {
        openGame();
        return;
    }
    JPrivacyPolicy* p = engine::Object::FindObjectOfType<JPrivacyPolicy>();
    if (!p) {
        engine::Log::Info("callSHowPP: no privacy view in this scene");
        return;
    }
    if (engine::Object* v = ViewOf(*p)) v->SetActive(true);
}

void JPrivacyPolicy::onEnter() {
    engine::Settings::SetString(kAgreedKey, "Agreed");
    // Saved before the scene changes, so the next start does not ask again.
    engine::Settings::Save();
    openGame();
}

// Only asks the host to quit; the game does not close itself here.
void JPrivacyPolicy::onExit() { ClientIdeSystem::Control(ClientIde::Quit); }
void JPrivacyPolicy::showPP() { ClientIdeSystem::Control(ClientIde::Yscl); }

void JPPDetails::Reflect(engine::TypeBuilder&) {}

void JPPDetails::show() {
    GetObject()->SetActive(true);
    // The answer may arrive after this panel is gone, so the callback holds a Ref it can test
    // instead of a bare `this`.
    engine::Ref<JPPDetails> self(this);
    ClientIdeSystem::RequestText(ClientIde::YsclVal, [self](const std::string& text) {
        // An answer of "-1" leaves the text already shown in place.
        if (!self || text == "-1") return;
        self->text_ = text;
        if (auto* t = self->GetObject()->GetComponentInChildren<engine::UiText>()) {
            // The host sends a single text, so both language fields receive it.
            t->text = text;
            t->text_zh = text;
        }
    });
}

void JPPDetails::hide() { GetObject()->SetActive(false); }
