/*
 * Changes the text, colour, visibility or button state of a panel's child, found by its path under
 * a root. Text and colour go through TextAt, while the other two act on the element itself. A
 * missing element or component is skipped quietly, and only Set reports it.
 */
#include "kestrow/ui/CraftUiText.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiText.h"
#include "kestrow/lang/LanguageTexts.h"

namespace Kestrow {
namespace {
// An empty path means the root itself. The element's own UiText wins over that of its "Label"
// child, so a path can name either a plain text or a button.
engine::UiText* TextAt(engine::Transform& root, const std::string& path) {
    engine::Transform* t = path.empty() ? &root : root.Find(path);
    if (!t) return nullptr;
    if (auto* text = t->GetObject()->GetComponent<engine::UiText>()) return text;
    engine::Transform* label = t->Find("Label");
    return label ? label->GetObject()->GetComponent<engine::UiText>() : nullptr;
}
}  // namespace

bool CraftUiText::Set(engine::Transform& root, const std::string& path, const std::string& en,
                      const std::string& zh) {
    engine::UiText* text = TextAt(root, path);
    if (!text) return false;
    text->text = en;
    // A missing Chinese text falls back to the English one, so the element is not blank after a
    // language switch.
    text->text_zh = zh.empty() ? en : zh;
    return true;
}

void CraftUiText::SetColor(engine::Transform& root, const std::string& path, engine::Color color) {
    if (engine::UiText* text = TextAt(root, path)) text->color = color;
}

void CraftUiText::SetShown(engine::Transform& root, const std::string& path, bool shown) {
    engine::Transform* t = root.Find(path);
    // Touches the object only on a real change, which makes it cheap to call on every refresh.
    if (t && t->GetObject()->ActiveSelf() != shown) t->GetObject()->SetActive(shown);
}

void CraftUiText::SetInteractable(engine::Transform& root, const std::string& path, bool on) {
    engine::Transform* t = root.Find(path);
    if (auto* b = t ? t->GetObject()->GetComponent<engine::UiButton>() : nullptr) b->SetInteractable(on);
}

void CraftUiText::SetKey(engine::Transform& root, const std::string& path, const std::string& key) {
    const LanguageTexts::Pair* p = LanguageTexts::Find(key);
    if (p)
        Set(root, path, p->english, p->chinese);
    else
        Set(root, path, key, key);
}

}  // namespace Kestrow
