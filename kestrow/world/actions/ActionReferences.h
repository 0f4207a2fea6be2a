#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrow {

class SAction;

// The catalog records each action names in its fields, noted as they are read, so the content
// check can report a name that matches no record (an action that gains nothing would
// otherwise use up the player's item in silence).
class ActionReferences {
public:
    struct Reference {
        std::string field;
        std::string noun;
        std::string id;
        std::function<bool(std::string_view)> exists;
    };

    static void Note(const SAction* action, Reference reference);
    static const std::vector<Reference>& Of(const SAction* action);
};

}  // namespace Kestrow
