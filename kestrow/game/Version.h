#pragma once

namespace Kestrow {
// The game's version text, written into save files.
const char* GameVersion();
}  // namespace Kestrow
