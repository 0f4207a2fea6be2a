#pragma once
#include <string>
#include <vector>

namespace engine {

// SDL's list of the user's preferred locales as "language_COUNTRY" ("zh_TW", "en"), most
// wanted first; empty when SDL has none.
std::vector<std::string> SdlPreferredLocales();

}  // namespace engine
