/*
 * Presents the engine's integer text language as a LanguageId, converting by cast and keeping no
 * state here.
 */
#include "kestrow/data/DisplayLanguage.h"

#include "engine/core/TextLanguage.h"

namespace Kestrow {

LanguageId DisplayLanguage::Get() { return static_cast<LanguageId>(engine::TextLanguage::Get()); }
void DisplayLanguage::Set(LanguageId language) { engine::TextLanguage::Set(static_cast<int>(language)); }

}  // namespace Kestrow
