#pragma once
#include <string>

#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"
#include "kestrow/data/Language.h"

namespace engine {
class TypeBuilder;
class UiText;
}  // namespace engine

// An interface text that carries both languages and shows the current one. The words come from
// its own two fields or, when `key` is set, from the texts of content/text/.
class LanguageTextComponent : public engine::Component {
public:
    std::string key;
    std::string ChineseText;
    std::string EnglishText;

    static void Reflect(engine::TypeBuilder& t);
    void OnEnable() override;
    void ChangLanguage(Language language);

    // The fixed table of Chinese words and the words shown in their place (TextArr -> TextArr2).
    static constexpr int kReplacements = 6;
    static const char* const TextArr[kReplacements];
    static const char* const TextArr2[kReplacements];
    // The partner of a table word, or the text itself when it is none of them.
    static std::string Replaced(const std::string& chinese);
    // What the element shows for a stored text: the escaped "\n" and every "*" become line breaks.
    static std::string WithLineBreaks(std::string text);

private:
    engine::Ref<engine::UiText> mText;
};
