/*
 * Builds named action objects from JSON records and finds them by name, with all state in one
 * process-wide library. A load clears the names and problems, then ReadFile checks each record,
 * calls the factory registered for its type, fills in the fields and files the result under its
 * name; LinkGroups finally turns merge target ids into catalog groups. Types must be registered
 * before the load that uses them, or their records are reported as unknown. A bad record is
 * reported and left out while the rest of its file is still read.
 */
#include "kestrow/world/ActionLibrary.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/DotNetDictionary.h"
#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "kestrow/data/CatalogReader.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/world/AAction.h"
#include "kestrow/world/MAction.h"

namespace Kestrow {
namespace {
using Json = nlohmann::json;

struct TypeEntry {
    ActionLibrary::Factory factory;
    // May be empty: the type then has no fields beyond the common ones, and another field in a
    // record is an error.
    ActionLibrary::FieldReader fields;
};

struct ActionLibraryLibrary {
    std::map<std::string, TypeEntry, std::less<>> types;
    std::vector<std::unique_ptr<SAction>> owned;  // every action ever made, so none dangles
    engine::DotNetDictionary<std::string, SAction*> by_name;
    // Keeps the id as written, so LinkGroups can resolve it again after another catalog is loaded.
    std::map<const SAction*, std::string> merge_target_ids;
    std::vector<ContentProblem> problems;
    bool loaded = false;
};

ActionLibraryLibrary& ActionLibraryL() {
    // The base types are entered while the static is being built, so they are there before the
    // first registration or lookup.
    static ActionLibraryLibrary lib = [] {
        ActionLibraryLibrary l;
        l.types["SAction"] = {[] { return std::make_unique<SAction>(); }, {}};
        l.types["AAction"] = {[] { return std::make_unique<AAction>(); }, {}};
        l.types["MAction"] = {[] { return std::make_unique<MAction>(); }, {}};
        return l;
    }();
    return lib;
}

void Problem(const std::string& file, const std::string& record, const std::string& field,
             const std::string& msg) {
    ContentProblem p{file, record, field, msg};
    engine::Log::Error(p.ToString());
    ActionLibraryL().problems.push_back(std::move(p));
}

void ReadFile(const std::string& file, const std::string& text) {
    ActionLibraryLibrary& l = ActionLibraryL();
    // Runs before the parser, so text nested too deeply is refused without being parsed.
    if (std::string deep = engine::JsonDepthError(text); !deep.empty()) return Problem(file, "", "", deep);
    // The last argument turns parse exceptions off; a syntax error shows up as a discarded value
    // instead.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Problem(file, "", "", "not valid JSON");
    if (!doc.is_array()) return Problem(file, "", "", "expected an array of records");
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& rec = doc[i];
        // Records are counted from zero, so the second one is \"record #1\" until its name is
        // known.
        std::string label = "record #" + std::to_string(i);
        if (!rec.is_object()) {
            Problem(file, label, "", "expected an object");
            continue;
        }
        auto kind = rec.find("kind");
        if (kind == rec.end() || !kind->is_string() || kind->get<std::string>() != "action") {
            Problem(file, label, "kind", "expected \"action\"");
            continue;
        }
        auto name = rec.find("name");
        if (name == rec.end() || !name->is_string() || name->get<std::string>().empty()) {
            Problem(file, label, "name", "missing name");
            continue;
        }
        label = "action '" + name->get<std::string>() + "'";
        auto type_field = rec.find("type");
        if (type_field != rec.end() && !type_field->is_string()) {
            Problem(file, label, "type", "expected the name of an action type");
            continue;
        }
        // A record without a type becomes a plain SAction; a type that is present but not a string
        // was refused above.
        std::string type = type_field == rec.end() ? "SAction" : type_field->get<std::string>();
        auto t = l.types.find(type);
        if (t == l.types.end()) {
            Problem(file, label, "type", "unknown action type '" + type + "'");
            continue;
        }
        std::unique_ptr<SAction> action = t->second.factory();
        action->name = name->get<std::string>();
        // A bad field does not end the loop, so one load reports the faults of all fields before
        // the record is dropped.
        bool ok = true;
        for (auto it = rec.begin(); it != rec.end(); ++it) {
            const std::string& field = it.key();
            if (field == "kind" || field == "name" || field == "type") continue;
            // Field readers report bad values by throwing, and JSON conversion errors also derive
            // from std::exception, so both end up as a problem tied to this field.
            try {
                if (field == "title" || field == "titlech") {
                    if (!it->is_string()) throw std::runtime_error("expected a string");
                    (field == "title" ? action->title : action->titlech) = it->get<std::string>();
                } else if (field == "merge_target") {
                    // The cast also accepts classes derived from MAction, whatever type name they
                    // were registered under.
                    auto* merge = dynamic_cast<MAction*>(action.get());
                    if (!merge) throw std::runtime_error("only merge actions have a merge target");
                    if (!it->is_string() && !it->is_null()) throw std::runtime_error("expected a group id");
                    // Null and the empty string both mean no target and store nothing.
                    if (it->is_string() && !it->get<std::string>().empty())
                        l.merge_target_ids[action.get()] = it->get<std::string>();
                } else if (!t->second.fields || !t->second.fields(*action, field, *it)) {
                    throw std::runtime_error("unknown field");
                }
            } catch (const std::exception& e) {
                Problem(file, label, field, e.what());
                ok = false;
            }
        }
        if (!ok) continue;
        // Among records the first one of a name wins, across files too, since the names are
        // cleared only at the start of a load. Add behaves differently and replaces.
        if (l.by_name.Contains(action->name)) {
            Problem(file, label, "name", "another action has the name " + action->name);
            continue;
        }
        // The raw pointer has to be taken before the next line moves the action into owned.
        l.by_name.Set(action->name, action.get());
        l.owned.push_back(std::move(action));
    }
}

// Leaves the registered types and the owned actions alone, so pointers handed out before a reload
// stay valid although their names no longer resolve to them.
void ResetNames() {
    ActionLibraryLibrary& l = ActionLibraryL();
    l.by_name.Clear();
    l.problems.clear();
}
}  // namespace

void ActionLibrary::RegisterType(const std::string& type, Factory factory, FieldReader fields) {
    // Registering a name again replaces the earlier entry, the base types included; actions
    // already made are not affected.
    ActionLibraryL().types[type] = {std::move(factory), std::move(fields)};
}

bool ActionLibrary::HasType(const std::string& type) { return ActionLibraryL().types.count(type) != 0; }

void ActionLibrary::Load() {
    ResetNames();
    // Set whatever the files turn out to hold, so EnsureLoaded does not retry a load that reported
    // problems.
    ActionLibraryL().loaded = true;
    for (const std::string& path : CatalogReader::ListFiles(CatalogStore::ContentRoot() + "/data/actions")) {
        std::string error;
        std::optional<std::string> text = engine::files::ReadAll(path, &error);
        if (!text) {
            Problem(path, "", "", "cannot read the file: " + error);
            continue;
        }
        ReadFile(path, *text);
    }
    LinkGroups();
}

void ActionLibrary::EnsureLoaded() {
    if (!ActionLibraryL().loaded) Load();
}

void ActionLibrary::LoadFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    ResetNames();
    // Keeps a later EnsureLoaded from replacing these records with the ones on disk.
    ActionLibraryL().loaded = true;
    for (const auto& [file, text] : files) ReadFile(file, text);
    LinkGroups();
}

const SAction* ActionLibrary::Add(std::unique_ptr<SAction> action) {
    ActionLibraryLibrary& l = ActionLibraryL();
    // Without this a later EnsureLoaded would run Load and clear the name added here.
    l.loaded = true;
    if (!action || action->name.empty()) return nullptr;
    SAction* raw = action.get();
    // Takes over a name already in use; the action that had it stays in owned, so pointers to it
    // remain usable.
    l.by_name.Set(raw->name, raw);
    l.owned.push_back(std::move(action));
    return raw;
}

const SAction* ActionLibrary::Get(std::string_view name) {
    SAction* const* found = ActionLibraryL().by_name.Find(name);
    return found ? *found : nullptr;
}

std::vector<const SAction*> ActionLibrary::GetAll() {
    std::vector<const SAction*> out;
    // Walks the names, so actions replaced or dropped by a reload are left out.
    for (auto& [name, action] : ActionLibraryL().by_name) out.push_back(action);
    return out;
}

void ActionLibrary::LinkGroups() {
    ActionLibraryLibrary& l = ActionLibraryL();
    for (auto& [name, action] : l.by_name) {
        auto* merge = dynamic_cast<MAction*>(action);
        if (!merge) continue;
        auto id = l.merge_target_ids.find(action);
        if (id == l.merge_target_ids.end()) continue;
        // Assigned even when the lookup finds nothing, so linking against a new catalog also
        // clears a group that came from the old one. The error below goes to the log only and does
        // not show up in Problems.
        merge->merge_target = CatalogStore::FindGroup(id->second);
        // Only once a catalog is loaded can a missing group be told from one not read yet.
        if (!merge->merge_target && CatalogStore::GetGameData())
            engine::Log::Error("action '" + name + "': field 'merge_target': no group with id '" +
                               id->second + "'");
    }
}

// Refers to the live list, which the next load or Clear empties; copy it to keep the entries.
const std::vector<ContentProblem>& ActionLibrary::Problems() { return ActionLibraryL().problems; }

void ActionLibrary::Clear() {
    ResetNames();
    // Makes the next EnsureLoaded read the files again.
    ActionLibraryL().loaded = false;
}

}  // namespace Kestrow
