#pragma once
#include <string>

#include "kestrow/data/Language.h"

namespace Kestrow {

using LanguageId = ::Language;

// The language in which texts are shown, as catalog records read it: the one process-wide
// language that LanguageManager chooses and switches (English until then).
class DisplayLanguage {
public:
    static LanguageId Get();
    // Sets the language without re-applying placed texts; the game switches through
    // LanguageManager::SwitchLanguage, which does both.
    static void Set(LanguageId language);
    static bool IsChinese() { return Get() == LanguageId::Chinese; }
    // The Chinese text when the language is Chinese, else the English one.
    static const std::string& Pick(const std::string& english, const std::string& chinese) {
        return IsChinese() ? chinese : english;
    }
};

}  // namespace Kestrow
