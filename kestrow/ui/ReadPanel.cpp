/*
 * Shows pages of text or pictures when a reading action asks for one. Each panel enters a map
 * under its panel_id in Awake, which also makes the single subscription to PanelRequests. A
 * request is matched to a panel by id and goes to ShowPanel or ShowImage, which fill the widgets
 * before showing the panel. The static queries and HideAll walk the same map, so a panel must
 * leave it before it dies.
 */
#include "kestrow/ui/ReadPanel.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiText.h"
#include "kestrow/world/actions/PanelRequests.h"

namespace Kestrow {
namespace {
std::map<int, ReadPanel*>& ReadPanelPanels() {
    static std::map<int, ReadPanel*> panels;
    return panels;
}

// The texts arrive in the current language already, so both strings carry them.
void ReadPanelSetText(const engine::Ref<engine::UiText>& ref, const std::string& s) {
    if (engine::UiText* t = ref.get()) {
        t->text = s;
        t->text_zh = s;
    }
}

// Reading actions reach the panels through their request seam; one subscription serves
// every panel, looked up by id when a request comes.
void Subscribe() {
    static bool done = false;
    if (done) return;
    done = true;
    PanelRequests::onRead().Add([](const PanelRequests::Read& r) {
        ReadPanel* p = ReadPanel::Get(r.panel);
        if (!p) return;
        // Panel 1 takes the picture path even when no image is named; another panel takes it only
        // with an image name. Panel 0 with an empty image therefore shows its text.
        if (r.panel == 1 || !r.image.empty())
            p->ShowImage(r.title, r.image);
        else
            p->ShowPanel(r.title, r.text);
    });
}

const bool kReadPanelMethods = [] {
    engine::UiMethods::Add<ReadPanel>("ReadPanel", "ClickOK", &ReadPanel::ClickOK);
    return true;
}();
}  // namespace

KESTROW_REGISTER_COMPONENT(ReadPanel);

void ReadPanel::Reflect(engine::TypeBuilder& t) {
    UIPanel::Reflect(t);
    t.Field("panel_id", &ReadPanel::panel_id)
        .Field("title", &ReadPanel::title)
        .Field("desc", &ReadPanel::desc)
        .Field("image", &ReadPanel::image);
}

ReadPanel::~ReadPanel() { Unregister(); }

void ReadPanel::Awake() {
    UIPanel::Awake();
    Subscribe();
    ReadPanelPanels()[panel_id] = this;  // a later panel with the same id takes over
}

void ReadPanel::OnDestroy() { Unregister(); }

// Runs from both OnDestroy and the destructor, so a second call must do nothing. The pointer
// comparison keeps an old panel from removing a newer one that took over its id. The lookup uses
// the current panel_id, so that must not change after Awake.
void ReadPanel::Unregister() {
    auto it = ReadPanelPanels().find(panel_id);
    if (it != ReadPanelPanels().end() && it->second == this) ReadPanelPanels().erase(it);
}

ReadPanel* ReadPanel::Get(int id) {
    auto it = ReadPanelPanels().find(id);
    return it == ReadPanelPanels().end() ? nullptr : it->second;
}

bool ReadPanel::IsAnyVisible() {
    for (const auto& [id, p] : ReadPanelPanels())
        if (p->IsVisible()) return true;
    return false;
}

void ReadPanel::HideAll() {
    for (const auto& [id, p] : ReadPanelPanels())
        if (p->IsVisible()) p->Hide(false);
}

void ReadPanel::ShowPanel(const std::string& title_text, const std::string& desc_text) {
    ReadPanelSetText(title, title_text);
    ReadPanelSetText(desc, desc_text);
    // The same panel may have shown a picture before, so the image is switched off here and back
    // on in ShowImage.
    if (engine::UiImage* i = image.get()) i->SetEnabled(false);
    Show(false);
}

void ReadPanel::ShowImage(const std::string& title_text, const std::string& sprite) {
    ReadPanelSetText(title, title_text);
    ReadPanelSetText(desc, "");
    if (engine::UiImage* i = image.get()) {
        i->SetEnabled(true);
        // An empty name leaves the image's sprite as it was. A name that cannot be set is only
        // logged, and the page still opens with its title.
        if (!sprite.empty() && !i->SetSprite(sprite)) engine::Log::Warning("No picture named " + sprite);
    }
    Show(false);
}

void ReadPanel::ClickOK() { Hide(false); }

}  // namespace Kestrow
