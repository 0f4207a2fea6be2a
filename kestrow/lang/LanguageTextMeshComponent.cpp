/*
 * Shows a world-space text in the current language. Enabling fills the two language fields from
 * the shared table when a key is set, then passes the current language to ChangLanguage, which
 * writes the matching field to the UiText on the same object.
 */
#include "kestrow/lang/LanguageTextMeshComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiText.h"
#include "kestrow/lang/LanguageManager.h"
#include "kestrow/lang/LanguageTextComponent.h"
#include "kestrow/lang/LanguageTexts.h"

KESTROW_REGISTER_COMPONENT(LanguageTextMeshComponent);

void LanguageTextMeshComponent::Reflect(engine::TypeBuilder& t) {
    t.Field("key", &LanguageTextMeshComponent::key)
        .Field("ChineseText", &LanguageTextMeshComponent::ChineseText)
        .Field("EnglishText", &LanguageTextMeshComponent::EnglishText);
}

void LanguageTextMeshComponent::OnEnable() {
    if (!key.empty()) LanguageTexts::FillFromKey(key, GetObject()->name, EnglishText, ChineseText);
    ChangLanguage(LanguageManager::mLanguage());
}

void LanguageTextMeshComponent::ChangLanguage(Language language) {
    // Looked up on first use and kept; while the object has no UiText, each call tries again and
    // changes nothing.
    if (!mText) mText = GetObject()->GetComponent<engine::UiText>();
    engine::UiText* t = mText.get();
    if (!t) return;
    t->SetText(
        LanguageTextComponent::WithLineBreaks(language == Language::Chinese ? ChineseText : EnglishText));
    t->text_zh.clear();
}
