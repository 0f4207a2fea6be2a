#pragma once
#include <string>
#include <vector>

#include "kestrow/data/ContentProblem.h"

namespace Kestrow {

// The content check of displayed texts: every text of content/text/ and every text placed in a
// template, panel or scene exists in English and in Chinese, and switching components name texts
// and sprites that exist.
class TextCheck {
public:
    static void Run(const std::string& content_dir, std::vector<ContentProblem>& problems);
    // Whether a string says something in a language (numbers and signs read the same in both).
    static bool NeedsTranslation(const std::string& s);
};

}  // namespace Kestrow
