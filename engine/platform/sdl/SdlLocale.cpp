/*
 * Copies SDL's locale array, which ends at an entry with a null language, into strings of our own,
 * then hands the array back through SDL_free.
 */
#include "engine/platform/sdl/SdlLocale.h"

#include <SDL2/SDL.h>

namespace engine {

std::vector<std::string> SdlPreferredLocales() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    for (const SDL_Locale* l = list; l->language; ++l) {
        std::string name = l->language;
        if (l->country) name += std::string("_") + l->country;
        out.push_back(std::move(name));
    }
    SDL_free(list);
    return out;
}

}  // namespace engine
