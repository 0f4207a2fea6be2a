#include "kestrow/data/DisplayLanguage.h"

namespace Kestrow {
namespace {
LanguageId g_language = LanguageId::English;
}

LanguageId DisplayLanguage::Get() { return g_language; }
void DisplayLanguage::Set(LanguageId language) { g_language = language; }

}  // namespace Kestrow
