/*
 * Swaps the sprite of the object's image to match the language that LanguageManager passes in.
 */
#include "kestrow/lang/LanguageImageComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"

KESTROW_REGISTER_COMPONENT(LanguageImageComponent);

void LanguageImageComponent::Reflect(engine::TypeBuilder& t) {
    t.Field("ChineseSprite", &LanguageImageComponent::ChineseSprite)
        .Field("EnglishSprite", &LanguageImageComponent::EnglishSprite);
}

void LanguageImageComponent::ChangLanguage(Language language) {
    // While the reference is empty, each call looks for the image again.
    if (!mImage) mImage = GetObject()->GetComponent<engine::UiImage>();
    engine::UiImage* image = mImage.get();
    if (!image) return;
    const std::string& sprite = language == Language::Chinese ? ChineseSprite : EnglishSprite;
    // An empty name keeps the current picture without a warning; a name that SetSprite rejects is
    // logged.
    if (!sprite.empty() && !image->SetSprite(sprite))
        engine::Log::Warning("No sprite named " + sprite + " for " + GetObject()->name);
}
