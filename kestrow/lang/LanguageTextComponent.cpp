/*
 * Shows one text element in Chinese or English. OnEnable fills the texts from the key, swaps
 * certain Chinese entries and applies the current language at once; LanguageManager calls
 * ChangLanguage again after scene loads and switches.
 */
#include "kestrow/lang/LanguageTextComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiText.h"
#include "kestrow/lang/LanguageManager.h"
#include "kestrow/lang/LanguageTexts.h"

KESTROW_REGISTER_COMPONENT(LanguageTextComponent);

// Paired with TextArr2 by index, so both arrays must keep the same order.
const char* const LanguageTextComponent::TextArr[kReplacements] = {"对", "不", "加载", "戏", "附件", "范围"};
const char* const LanguageTextComponent::TextArr2[kReplacements] = {"确定", "取消", "加载中",
                                                                    "开始", "配件", "开始射击"};

void LanguageTextComponent::Reflect(engine::TypeBuilder& t) {
    t.Field("key", &LanguageTextComponent::key)
        .Field("ChineseText", &LanguageTextComponent::ChineseText)
        .Field("EnglishText", &LanguageTextComponent::EnglishText);
}

std::string LanguageTextComponent::Replaced(const std::string& chinese) {
    // The whole text has to match: 不 alone becomes 取消, but a longer text containing it is
    // untouched.
    for (int i = 0; i < kReplacements; ++i)
        if (chinese == TextArr[i]) return TextArr2[i];
    return chinese;
}

std::string LanguageTextComponent::WithLineBreaks(std::string text) {
    // Turns a written backslash and n, two characters, into one newline; the search resumes just
    // past it.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    for (char& c : text)
        if (c == '*') c = '\n';
    return text;
}

void LanguageTextComponent::OnEnable() {
    if (!key.empty()) LanguageTexts::FillFromKey(key, GetObject()->name, EnglishText, ChineseText);
    // Runs after the key lookup so that texts filled in from the key are replaced too.
    ChineseText = Replaced(ChineseText);
    ChangLanguage(LanguageManager::mLanguage());
}

void LanguageTextComponent::ChangLanguage(Language language) {
    if (!mText) mText = GetObject()->GetComponent<engine::UiText>();
    engine::UiText* t = mText.get();
    if (!t) return;
    t->SetText(WithLineBreaks(language == Language::Chinese ? ChineseText : EnglishText));
    // The element shows what it is given, in either language.
    t->text_zh.clear();
}
