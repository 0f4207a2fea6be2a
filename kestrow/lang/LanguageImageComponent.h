#pragma once
#include <string>

#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"
#include "kestrow/data/Language.h"

namespace engine {
class TypeBuilder;
class UiImage;
}  // namespace engine

// An interface image with a picture per language (sprite names). It switches only when the
// manager applies the language, after a scene load or a switch, not when it is enabled.
class LanguageImageComponent : public engine::Component {
public:
    std::string ChineseSprite;
    std::string EnglishSprite;

    static void Reflect(engine::TypeBuilder& t);
    void ChangLanguage(Language language);

private:
    engine::Ref<engine::UiImage> mImage;
};
