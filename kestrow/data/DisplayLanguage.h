#pragma once
#include <string>

namespace Kestrow {

// The language in which texts are shown, as catalog records read it. It is the one process-wide
// language that LanguageManager chooses and switches; until then it stays English.
enum class LanguageId : int { English = 0, Chinese = 1 };

class DisplayLanguage {
public:
    static LanguageId Get();
    static void Set(LanguageId language);
    static bool IsChinese() { return Get() == LanguageId::Chinese; }
    // The Chinese text when the language is Chinese, else the English one.
    static const std::string& Pick(const std::string& english, const std::string& chinese) {
        return IsChinese() ? chinese : english;
    }
};

}  // namespace Kestrow
