#pragma once
#include <string>

#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"
#include "kestrow/data/Language.h"

namespace engine {
class TypeBuilder;
class UiText;
}  // namespace engine

// A text shown in the world (on a world-space canvas) that carries both languages. Unlike the
// interface text it has no table of replaced words.
class LanguageTextMeshComponent : public engine::Component {
public:
    std::string key;
    std::string ChineseText;
    std::string EnglishText;

    static void Reflect(engine::TypeBuilder& t);
    void OnEnable() override;
    void ChangLanguage(Language language);

private:
    engine::Ref<engine::UiText> mText;
};
