#pragma once
// Internal to engine/platform.
#include <SDL2/SDL_scancode.h>

#include "engine/input/Key.h"

namespace engine {
Key KeyFromScancode(SDL_Scancode code);
}
