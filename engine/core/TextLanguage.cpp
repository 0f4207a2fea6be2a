/*
 * Keeps one process-wide language number; Set stores anything except 1 as 0.
 */
#include "engine/core/TextLanguage.h"

namespace engine {
namespace {
int g_language = 0;
}

int TextLanguage::Get() { return g_language; }
void TextLanguage::Set(int language) { g_language = language == 1 ? 1 : 0; }

}  // namespace engine
