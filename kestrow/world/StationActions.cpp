// The station actions and their designer fields, as content names them.
#include <stdexcept>

#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "kestrow/data/CatalogReader.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/ContentCheck.h"
#include "kestrow/data/ItemData.h"

#include "kestrow/world/ActionAddFuel.h"
#include "kestrow/world/ActionCook.h"
#include "kestrow/world/ActionDig.h"
#include "kestrow/world/ActionDigAuto.h"
#include "kestrow/world/ActionFurnace.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/ActionSetTrap.h"
#include "kestrow/world/ActionStorage.h"

namespace Kestrow {
namespace {
using Json = nlohmann::json;

// Accepts whole and fractional JSON numbers and narrows them to float. There is no range check, so
// zero and negative values pass; a string or null throws.
float StationActionsNumber(const Json& v) {
    if (!v.is_number()) throw std::runtime_error("expected a number");
    return v.get<float>();
}
// Reads a count from min to 1000000, both included. The test is on the JSON type, not the value,
// so 2.0 is refused although it is whole. With min 1, 0 throws and 1 passes.
int Whole(const Json& v, int min) {
    if (!v.is_number_integer()) throw std::runtime_error("expected a whole number");
    auto n = v.get<int64_t>();
    // Compared while still 64 bits wide: narrowing to int first could turn a huge number into one
    // that looks in range.
    if (n < min || n > 1000000)
        throw std::runtime_error("expected a whole number from " + std::to_string(min));
    return static_cast<int>(n);
}
// Checks only that the id is a non-empty string. Whether something by that id exists is left to
// CheckStationActions, which runs over the action files separately.
std::string Id(const Json& v) {
    if (!v.is_string() || v.get<std::string>().empty()) throw std::runtime_error("expected an id");
    return v.get<std::string>();
}

// Gives a factory that makes a fresh, default-built A on each call, so a field the content leaves
// out keeps the default from the class.
template <class A>
ActionLibrary::Factory StationActionsMake() {
    return [] { return std::make_unique<A>(); };
}

// Wraps a reader written for one action class into the general form the library takes. The
// static_cast is unchecked, so A must be the class that the factory in the same RegisterType call
// makes; a mismatched pair would write into the wrong object.
template <class A, class F>
ActionLibrary::FieldReader Fields(F read) {
    // The reader is captured by value because the returned function is kept after the registration
    // call has ended.
    return [read](SAction& action, const std::string& field, const Json& v) {
        return read(static_cast<A&>(action), field, v);
    };
}

// The item and group ids station actions name must exist; the catalog is loaded by then.
void CheckStationActions(const std::string& content_dir, std::vector<ContentProblem>& problems) {
    struct Ref {
        const char *type, *field;
        bool group;
    };
    // One row for each field that holds an id; the flag picks the group lookup over the item
    // lookup. A new station action field that names an item or group needs its own row, or a
    // misspelt id in it goes unnoticed here.
    static const Ref refs[] = {{"ActionCook", "cooked_item", false},
                               {"ActionFurnace", "melt_item", false},
                               {"ActionDigAuto", "required_item", true}};
    for (const std::string& path : CatalogReader::ListFiles(content_dir + "/data/actions")) {
        auto text = engine::files::ReadAll(path);
        if (!text || !engine::JsonDepthError(*text).empty()) continue;  // reported by the catalog check
        // With exceptions off, text that is not valid JSON gives a discarded value; that is not an
        // array, so the next test skips the file.
        Json doc = Json::parse(*text, nullptr, false);
        if (!doc.is_array()) continue;
        for (const Json& rec : doc) {
            // The contains test must come before the lookup: operator[] on a const JSON object
            // must not be given a missing key.
            if (!rec.is_object() || !rec.contains("type") || !rec["type"].is_string()) continue;
            for (const Ref& r : refs) {
                // A field that is absent or not a string is passed over here; only ids that can be
                // looked up are judged.
                if (rec["type"] != r.type || !rec.contains(r.field) || !(*rec.find(r.field)).is_string())
                    continue;
                std::string id = rec[r.field].get<std::string>();
                // For example, an ActionDigAuto whose required_item is "shovel" passes only if a
                // group has that id, while an ActionCook whose cooked_item is "shovel" needs an
                // item.
                bool found = r.group ? CatalogStore::FindGroup(id) != nullptr : ItemData::Get(id) != nullptr;
                if (!found)
                    problems.push_back(
                        {path,
                         "action '" +
                             (rec.contains("name") && rec["name"].is_string() ? rec["name"].get<std::string>()
                                                                              : std::string()) +
                             "'",
                         r.field, std::string(r.group ? "no group" : "no item") + " with id '" + id + "'"});
            }
        }
    }
}

// The constant exists for its initialiser: running the lambda during static initialisation
// registers the check and the action types, with no call from elsewhere.
[[maybe_unused]] const bool stationActionsRegistered = [] {
    ContentCheck::Register("station_actions", CheckStationActions);
    ActionLibrary::RegisterType(
        "ActionAddFuel", StationActionsMake<ActionAddFuel>(),
        Fields<ActionAddFuel>([](ActionAddFuel& a, const std::string& f, const Json& v) {
            // Returning false says the field is not one of this action's; a known field with a bad
            // value throws from its reader instead.
            if (f != "fuel") return false;
            a.fuel = StationActionsNumber(v);
            return true;
        }));
    ActionLibrary::RegisterType("ActionCook", StationActionsMake<ActionCook>(),
                                Fields<ActionCook>([](ActionCook& a, const std::string& f, const Json& v) {
                                    if (f == "cooked_item")
                                        a.cooked_item = Id(v);
                                    else if (f == "duration")
                                        a.duration = StationActionsNumber(v);
                                    else
                                        return false;
                                    return true;
                                }));
    ActionLibrary::RegisterType(
        "ActionFurnace", StationActionsMake<ActionFurnace>(),
        Fields<ActionFurnace>([](ActionFurnace& a, const std::string& f, const Json& v) {
            // Both quantities start at 1, so a furnace recipe that takes or gives nothing is
            // refused while it is read.
            if (f == "melt_item")
                a.melt_item = Id(v);
            else if (f == "item_quantity_in")
                a.item_quantity_in = Whole(v, 1);
            else if (f == "item_quantity_out")
                a.item_quantity_out = Whole(v, 1);
            else if (f == "duration")
                a.duration = StationActionsNumber(v);
            else
                return false;
            return true;
        }));
    // Registered without a field reader, as is ActionStorage below: neither takes designer fields
    // of its own here.
    ActionLibrary::RegisterType("ActionSetTrap", StationActionsMake<ActionSetTrap>());
    ActionLibrary::RegisterType("ActionStorage", StationActionsMake<ActionStorage>());
    ActionLibrary::RegisterType("ActionDig", StationActionsMake<ActionDig>(),
                                Fields<ActionDig>([](ActionDig& a, const std::string& f, const Json& v) {
                                    if (f != "dig_range") return false;
                                    a.dig_range = StationActionsNumber(v);
                                    return true;
                                }));
    ActionLibrary::RegisterType(
        "ActionDigAuto", StationActionsMake<ActionDigAuto>(),
        Fields<ActionDigAuto>([](ActionDigAuto& a, const std::string& f, const Json& v) {
            // Despite its name the field holds a group id, which is how CheckStationActions looks
            // it up.
            if (f != "required_item") return false;
            a.required_item = Id(v);
            return true;
        }));
    return true;
}();

}  // namespace
}  // namespace Kestrow
