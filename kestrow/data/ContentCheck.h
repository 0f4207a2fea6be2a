#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kestrow/data/ContentProblem.h"

namespace Kestrow {

// Validation of a whole content folder, as `kestrow-content check` runs it. The catalog check is
// built in; other content (templates, scenes, panels) adds its own check with Register.
class ContentCheck {
public:
    // Adds every problem found under content_dir to problems.
    using Checker = std::function<void(const std::string& content_dir, std::vector<ContentProblem>& problems)>;

    static void Register(std::string name, Checker checker);
    // Runs every check; an empty result means the folder is sound.
    static std::vector<ContentProblem> Run(const std::string& content_dir);
    // The catalog part: loads data/ into the registries (later checks resolve ids against it).
    static void CheckCatalog(const std::string& content_dir, std::vector<ContentProblem>& problems);
};

}  // namespace Kestrow
