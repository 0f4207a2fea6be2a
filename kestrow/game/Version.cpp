/*
 * Hands out the KESTROW_VERSION macro as a plain C string.
 */
#include "kestrow/game/Version.h"

namespace Kestrow {
const char* GameVersion() { return KESTROW_VERSION; }
}  // namespace Kestrow
