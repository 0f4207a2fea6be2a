#pragma once
#include <string>

namespace engine {
class UiText;
}

namespace Kestrow {

// Puts a keyed text of content/text/ with "{n}" replaced by a number into both languages of an
// element, so a language switch shows the other one at once. The fallbacks stand in for a key
// that is not loaded.
void SetNumberText(engine::UiText& text, const std::string& key, long long n, const std::string& english,
                   const std::string& chinese);

}  // namespace Kestrow
