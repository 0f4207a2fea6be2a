/*
 * Keeps a table of the catalog names that actions mention and checks them against the catalog.
 * Note fills the table, Of reads it, and CheckActions, registered with the content check, turns
 * names that match nothing into problems.
 */
#include "kestrow/world/actions/ActionReferences.h"

#include <map>

#include "kestrow/data/ContentCheck.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/SAction.h"

namespace Kestrow {
namespace {
// Actions live until the process ends, so their addresses never name another action.
std::map<const SAction*, std::vector<ActionReferences::Reference>>& ActionReferencesTable() {
    // Built on the first call, so it is ready even for code that runs while other globals are
    // still being initialised.
    static std::map<const SAction*, std::vector<ActionReferences::Reference>> table;
    return table;
}

// The action records as the game reads them: their own faults, then names matching nothing.
void CheckActions(const std::string& content_dir, std::vector<ContentProblem>& problems) {
    // Loading comes first, because references are noted as the action records are read. An empty
    // id counts as a field left blank and is not reported; for other ids the exists function must
    // be set, as calling an empty one throws.
    ActionLibrary::Load();
    const auto& found = ActionLibrary::Problems();
    problems.insert(problems.end(), found.begin(), found.end());
    for (const SAction* action : ActionLibrary::GetAll())
        for (const auto& ref : ActionReferences::Of(action))
            if (!ref.id.empty() && !ref.exists(ref.id))
                problems.push_back({content_dir + "/data/actions", "action '" + action->name + "'", ref.field,
                                    "no " + ref.noun + " '" + ref.id + "'"});
}

const bool kActionReferencesRegistered = [] {
    ContentCheck::Register("actions", CheckActions, ContentCheck::kLoadsRank);
    return true;
}();
}  // namespace

void ActionReferences::Note(const SAction* action, Reference reference) {
    if (action) ActionReferencesTable()[action].push_back(std::move(reference));
}

const std::vector<ActionReferences::Reference>& ActionReferences::Of(const SAction* action) {
    // Gives actions without references something to return by reference that outlives the call.
    static const std::vector<Reference> none;
    auto it = ActionReferencesTable().find(action);
    return it == ActionReferencesTable().end() ? none : it->second;
}

}  // namespace Kestrow
