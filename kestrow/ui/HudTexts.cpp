/*
 * Puts a number into a text pattern, separately for English and Chinese.
 */
#include "kestrow/ui/HudTexts.h"

#include "engine/ui/UiText.h"
#include "kestrow/lang/LanguageTexts.h"

namespace Kestrow {
namespace {
std::string HudTextsFill(std::string pattern, const std::string& n) {
    // Only the first "{n}" is replaced: "Day {n}" with 3 becomes "Day 3". A pattern without it
    // gets the number appended after a space, so the value is still shown.
    const auto at = pattern.find("{n}");
    if (at == std::string::npos) return pattern + " " + n;
    return pattern.replace(at, 3, n);
}
}  // namespace

void SetNumberText(engine::UiText& text, const std::string& key, long long n, const std::string& english,
                   const std::string& chinese) {
    const LanguageTexts::Pair* p = LanguageTexts::Find(key);
    const std::string num = std::to_string(n);
    // Each language falls back by itself, so a key with only one translation still uses it.
    text.text = HudTextsFill(p && !p->english.empty() ? p->english : english, num);
    text.text_zh = HudTextsFill(p && !p->chinese.empty() ? p->chinese : chinese, num);
}

}  // namespace Kestrow
