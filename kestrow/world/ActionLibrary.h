#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrow/data/ContentProblem.h"

namespace Kestrow {

class SAction;

// The action assets: records of content/data/actions ({"kind": "action", "name", "type",
// "title", "titlech", "merge_target", <fields of the type>}), made by the class their "type"
// names. Items and selectables refer to them by name. Actions live until the process ends, so
// a pointer held by a catalog record never dangles; a reload replaces what names resolve to.
class ActionLibrary {
public:
    using Json = nlohmann::json;
    using Factory = std::function<std::unique_ptr<SAction>()>;
    // Reads one designer field of the type; returns false when the type has no such field,
    // throws std::runtime_error for a bad value.
    using FieldReader = std::function<bool(SAction& action, const std::string& field, const Json& value)>;

    // Action classes by type name; SAction, AAction and MAction are always known.
    static void RegisterType(const std::string& type, Factory factory, FieldReader fields = {});
    static bool HasType(const std::string& type);

    // Reads every *.json under content/data/actions (once; Load again re-reads).
    static void Load();
    static void EnsureLoaded();
    // Reads in-memory files instead (path shown in messages, JSON text); replaces the library.
    static void LoadFiles(const std::vector<std::pair<std::string, std::string>>& files);
    // Adds one action made in code under its name (tests, built-in actions).
    static const SAction* Add(std::unique_ptr<SAction> action);

    // The action of that name, or null.
    static const SAction* Get(std::string_view name);
    static std::vector<const SAction*> GetAll();
    // Points merge targets at the groups of the catalog now loaded.
    static void LinkGroups();
    static const std::vector<ContentProblem>& Problems();
    static void Clear();
};

}  // namespace Kestrow
