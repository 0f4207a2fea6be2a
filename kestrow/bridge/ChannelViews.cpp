/*
 * Adjusts scene objects to the channel settings: an ad icon and a side-bar button appear by flag,
 * and a rectangle is inset by the safe size. Each of these asks ClientIdeSystem for the settings
 * in Start and acts in the callback, holding its object through a Ref because the reply may come
 * later. The remaining component just sends an icon-ad command.
 */
#include "kestrow/bridge/ChannelViews.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIdeSystem.h"

KESTROW_REGISTER_COMPONENT(AdIconScripts);
KESTROW_REGISTER_COMPONENT(AdShowSideBar);
KESTROW_REGISTER_COMPONENT(AdaptScreen);
KESTROW_REGISTER_COMPONENT(AdShowNotBtnView);

namespace {
// Static initialisation binds the name "OnClick" to the method, so the interface can call it by
// name.
const bool kChannelViewsWired = [] {
    engine::UiMethods::Add<AdShowSideBar>("AdShowSideBar", "OnClick", &AdShowSideBar::OnClick);
    return true;
}();

// Shows or hides the component's object by a flag of the channel settings, once they arrive.
template <typename F>
void ShowBy(engine::Component& c, F flag) {
    engine::Ref<engine::Object> self(c.GetObject());
    ClientIdeSystem::RequestChannel(ClientIde::ChannelInfo, [self, flag](const ChannelObj& s) {
        // The object may have been destroyed while the request was waiting; the Ref then tests
        // false and nothing is touched.
        if (self) self->SetActive(flag(s));
    });
}
}  // namespace

void AdIconScripts::Reflect(engine::TypeBuilder&) {}
void AdIconScripts::Start() {
    ShowBy(*this, [](const ChannelObj& s) { return s.showAdIcon; });
}

// Mentioning the constant keeps it from being reported as unused.
void AdShowSideBar::Reflect(engine::TypeBuilder&) { (void)kChannelViewsWired; }
void AdShowSideBar::Start() {
    ShowBy(*this, [](const ChannelObj& s) { return s.showSideCard; });
}
void AdShowSideBar::OnClick() { AdShow::AdSideBar(); }

void AdaptScreen::Reflect(engine::TypeBuilder&) {}
void AdaptScreen::Start() {
    engine::Ref<AdaptScreen> self(this);
    ClientIdeSystem::RequestChannel(ClientIde::ChannelInfo, [self](const ChannelObj& s) {
        if (!self) return;
        // The orientation is taken when the settings arrive, not at Start. A square screen counts
        // as portrait.
        engine::Vec2 screen = engine::UiSystem::Get().ScreenSize();
        self->Apply(s.safeSize, screen.x > screen.y);
    });
}

// Offsets are set, not added to, so repeated calls don't build up. In landscape a safe size of 40
// puts the left offset at 40 and the right at -40 and keeps the vertical ones.
void AdaptScreen::Apply(int safe_size, bool landscape) {
    auto* r = GetObject()->GetComponent<engine::UiRect>();
    if (!r) return;
    const float inset = static_cast<float>(safe_size);
    if (landscape) {
        r->SetOffsetMin(engine::Vec2(inset, r->OffsetMin().y));
        r->SetOffsetMax(engine::Vec2(-inset, r->OffsetMax().y));
    } else {
        r->SetOffsetMax(engine::Vec2(r->OffsetMax().x, inset));
        r->SetOffsetMin(engine::Vec2(r->OffsetMin().x, 0));
    }
}

void AdShowNotBtnView::Reflect(engine::TypeBuilder&) {}
void AdShowNotBtnView::Start() { ClientIdeSystem::Control(ClientIde::iconNative, "0_100"); }
