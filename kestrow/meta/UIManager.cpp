/*
 * Keeps the list of open panels, oldest first, and the one canvas object they are built under.
 * Showing a panel adds an entry, hiding removes it only when the panel runs the callback it was
 * given, and a scene unload empties the list at once. Lookups drop dead entries first, so a panel
 * destroyed elsewhere can be opened again.
 */
#include "kestrow/meta/UIManager.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiPanels.h"
#include "kestrow/meta/MenuKeyNav.h"

namespace {
struct Open {
    std::string name;
    engine::Ref<BasePanel> panel;
};
std::vector<Open>& UIManagerPanels() {
    static std::vector<Open> p;
    return p;
}
engine::Ref<engine::Object>& CanvasObject() {
    static engine::Ref<engine::Object> c;
    return c;
}
// Drops entries whose panel died some other way (a test reset, a destroyed canvas).
void Prune() {
    std::erase_if(UIManagerPanels(),
                  [](const Open& o) { return !o.panel || o.panel->GetObject()->IsDestroyed(); });
}
}  // namespace

engine::Transform* UIManager::Canvas() {
    auto& c = CanvasObject();
    if (!c || c->IsDestroyed()) {
        engine::Object* o = engine::UiPanels::Instantiate("UI/Canvas");
        if (!o) {
            // Without the template the meta-game still needs somewhere to put its panels.
            o = engine::Object::Create("Canvas");
            auto* canvas = o->AddComponent<engine::UiCanvas>();
            canvas->mode = engine::UiRenderMode::Overlay;
            canvas->sort_order = 100;
            canvas->reference_resolution = engine::Vec2(1024, 576);
            canvas->match_width_or_height = 1;
            o->AddComponent<MenuKeyNav>()->own_buttons = false;
        }
        // Both calls sit inside the creation branch, so each canvas is kept and hooked to scene
        // unloads once, however often Canvas() is called.
        engine::Object::DontDestroyOnLoad(o);
        // The canvas outlives scenes but its panels belong to the screen they were opened on.
        engine::SceneManager::beforeUnload.Add(o, [](const std::string&) { CloseAll(); });
        c = o;
    }
    return &c->GetTransform();
}

BasePanel* UIManager::ShowPanelByName(const std::string& name) {
    Prune();
    // A panel already listed is returned as it is, without a second ShowPanel.
    if (BasePanel* p = GetPanelByName(name)) return p;
    engine::Object* o = engine::UiPanels::Instantiate("UI/" + name, Canvas());
    BasePanel* panel = o ? dynamic_cast<BasePanel*>(o->GetComponent<BasePanel>()) : nullptr;
    if (!panel) {
        engine::Log::Warning("No meta panel " + name + " (UI/" + name + ")");
        if (o) engine::Object::Destroy(o);
        return nullptr;
    }
    // Listed before ShowPanel runs, so code called from there can already find the panel by name.
    UIManagerPanels().push_back({name, panel});
    panel->ShowPanel();
    return panel;
}

void UIManager::HidePanelByName(const std::string& name) {
    BasePanel* p = GetPanelByName(name);
    if (!p) return;
    engine::Ref<BasePanel> ref(p);
    p->HidePanel([ref, name] {
        engine::Log::Info("删除面板");
        // Matches the pointer as well as the name, so a late callback cannot drop a newer panel of
        // the same name.
        std::erase_if(UIManagerPanels(),
                      [&](const Open& o) { return o.name == name && o.panel.get() == ref.get(); });
        if (ref) engine::Object::Destroy(ref->GetObject());
    });
}

void UIManager::CloseAll() {
    Prune();
    std::vector<Open> open;
    // The list is emptied before the loop, so anything that calls back into this class while a
    // panel is switched off finds no open panels and cannot disturb the walk.
    open.swap(UIManagerPanels());
    for (const Open& o : open) {
        engine::Log::Info("Closed the " + o.name + " as the scene changes");
        engine::Object* obj = o.panel->GetObject();
        obj->SetActive(false);
        engine::Object::Destroy(obj);
    }
}

BasePanel* UIManager::GetPanelByName(const std::string& name) {
    Prune();
    for (const Open& o : UIManagerPanels())
        if (o.name == name) return o.panel.get();
    return nullptr;
}

std::vector<std::string> UIManager::OpenPanels() {
    Prune();
    std::vector<std::string> out;
    for (const Open& o : UIManagerPanels()) out.push_back(o.name);
    return out;
}
