#include "engine/ui/UiConsole.h"

#include <algorithm>

#include "engine/console/Console.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace engine {

namespace {
// Builds the path from the leaf upwards and leaves out the root's own name: a button in Row in
// Panel gives "Panel/Row/Button". The root itself gives an empty path.
std::string UiConsolePathBelow(const Transform& root, const Transform& t) {
    std::string path;
    for (const Transform* p = &t; p && p != &root; p = p->Parent())
        path = path.empty() ? p->GetObject()->name : p->GetObject()->name + "/" + path;
    return path;
}

std::string ButtonText(const UiButton& b) {
    // The first UiText found under the button serves as its label; an icon button without text
    // reports an empty string.
    if (auto* t = b.GetObject()->GetComponentInChildren<UiText>()) return t->Shown();
    return {};
}

Console::Json ListPanels() {
    Console::Json panels = Console::Json::array();
    auto canvases = UiCanvas::Sorted();
    // Topmost canvas first, as a player sees them.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Transform& root = (*it)->GetObject()->GetTransform();
        for (Transform* p : root.Children()) {
            Object* panel = p->GetObject();
            if (panel->IsDestroyed()) continue;
            Console::Json buttons = Console::Json::array();
            for (UiButton* b : panel->GetComponentsInChildren<UiButton>()) {
                if (!b->IsActiveAndEnabled()) continue;
                Console::Json entry{{"path", UiConsolePathBelow(root, b->GetObject()->GetTransform())},
                                    {"text", ButtonText(*b)},
                                    {"interactable", b->IsInteractable()}};
                // Where it is drawn, in screen pixels (origin bottom-left), so a script taps it there.
                if (UiRect* r = b->GetObject()->GetComponent<UiRect>()) {
                    (*it)->PlaceRoot();
                    r->Recalculate();
                    const Vec2 a = (*it)->CanvasToScreen(r->ToCanvas().Apply(r->RectMin()));
                    const Vec2 c = (*it)->CanvasToScreen(r->ToCanvas().Apply(r->RectMax()));
                    entry["screen"] = {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x),
                                       std::max(a.y, c.y)};
                }
                buttons.push_back(std::move(entry));
            }
            panels.push_back({{"name", panel->name},
                              {"visible", panel->ActiveInHierarchy()},
                              {"canvas", (*it)->GetObject()->name},
                              {"buttons", buttons}});
        }
    }
    return panels;
}

// Alpha of a graphic as drawn: its own times every alpha group above it.
float ShownAlpha(const UiGraphic& g) {
    float a = g.color.a;
    // Multiplies on the way up: a text alpha of 0.8 under groups of 0.5 and 0.5 gives 0.2. The
    // walk stops once the product reaches zero.
    for (const Transform* t = &g.GetTransform(); t && a > 0; t = t->Parent())
        if (auto* group = t->GetObject()->GetComponent<UiAlphaGroup>()) a *= group->alpha;
    return a;
}

// Every text a player can see now, topmost canvas first, with its path below its canvas.
Console::Json ListTexts() {
    Console::Json texts = Console::Json::array();
    auto canvases = UiCanvas::Sorted();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Transform& root = (*it)->GetObject()->GetTransform();
        // A canvas inside another one is listed with its root.
        if (!(*it)->IsActiveAndEnabled() || !(*it)->IsRoot()) continue;
        for (UiText* t : (*it)->GetObject()->GetComponentsInChildren<UiText>()) {
            if (!t->IsActiveAndEnabled() || ShownAlpha(*t) <= 0.001f) continue;
            Console::Json entry{{"path", UiConsolePathBelow(root, t->GetTransform())},
                                {"text", t->Shown()},
                                {"canvas", (*it)->GetObject()->name}};
            if (UiRect* r = t->GetObject()->GetComponent<UiRect>()) {
                // The box in canvas units, and whether the laid-out text needs more than it; laid
                // out now, so an element changed since the last frame answers for its new fields.
                r->Recalculate();
                const Vec2 a = r->ToCanvas().Apply(r->RectMin()), b = r->ToCanvas().Apply(r->RectMax());
                const Vec2 box = r->CachedSize();
                entry["rect"] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                 std::max(a.y, b.y)};
                // The same box in screen pixels (origin bottom-left), to tell it is on screen.
                const Vec2 sa = (*it)->CanvasToScreen(a), sb = (*it)->CanvasToScreen(b);
                entry["screen_rect"] = {std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::max(sa.x, sb.x),
                                        std::max(sa.y, sb.y)};
                const float need_h = t->PreferredHeight(), need_w = t->PreferredWidth();
                entry["needs"] = {need_w, need_h};
                entry["overflow"] = need_h > box.y + 1 || (!t->wrap && need_w > box.x + 1);
            }
            texts.push_back(std::move(entry));
        }
    }
    return texts;
}

UiButton* FindButton(const std::string& path) {
    auto canvases = UiCanvas::Sorted();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Transform* t = (*it)->GetObject()->GetTransform().Find(path);
        if (!t) continue;
        auto* b = t->GetObject()->GetComponent<UiButton>();
        // If this canvas has no usable button at the path, the search goes on to the canvas below.
        if (b && b->IsActiveAndEnabled()) return b;
    }
    return nullptr;
}
}  // namespace

void UiConsole::Register() {
    Console::Register("ui", [](const Console::Json&) {
        return Console::Json{{"panels", ListPanels()}, {"texts", ListTexts()}};
    });
    Console::Register("click", [](const Console::Json& args) {
        if (!args.contains("path") || !args["path"].is_string())
            throw ConsoleError("click needs \"path\" (a string)");
        const std::string path = args["path"].get<std::string>();
        UiButton* b = FindButton(path);
        if (!b) throw ConsoleError("no visible button at \"" + path + "\"");
        // Click returns silently on a blocked button, so the check is made here to give the caller
        // an error instead of a false success.
        if (!b->IsInteractable()) throw ConsoleError("button \"" + path + "\" is not interactable");
        // Runs the listeners and wired calls before the reply is returned, so a following `ui`
        // already sees what they changed directly.
        b->Click();
        return Console::Json::object();
    });
}

}  // namespace engine
