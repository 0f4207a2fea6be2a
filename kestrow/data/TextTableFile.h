#pragma once
#include <map>
#include <string>
#include <vector>

#include "kestrow/data/ContentProblem.h"

namespace Kestrow {

// A file of interface texts under content/text/: {"key": {"en": "...", "zh": "..."}, ...}.
// Every key must carry both languages.
struct TextPair {
    std::string english;
    std::string chinese;
};

class TextTableFile {
public:
    // Reads one file into table; every fault (bad JSON, a key without one of its languages, an
    // unknown field, a key another file already has) becomes a problem, and the sound keys are kept.
    static void Read(const std::string& path, std::map<std::string, TextPair>& table,
                     std::vector<ContentProblem>& problems);
    // The .json files of a folder, sorted; none when there is no folder.
    static std::vector<std::string> ListFiles(const std::string& folder);
};

}  // namespace Kestrow
