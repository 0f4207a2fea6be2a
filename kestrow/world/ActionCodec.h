/*
 * Resolves action names in catalog records to actions and back through ActionLibrary.
 */
#pragma once
// Lets templates name action assets: "actions": ["Eat", "Drop"].
#include <string>
#include <string_view>

#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/SAction.h"

namespace Kestrow {

template <>
struct CatalogLookup<SAction> {
    static constexpr const char* noun = "action";
    static const SAction* Find(std::string_view key) {
        // The first lookup may come before anything has loaded the library, so it loads on demand.
        ActionLibrary::EnsureLoaded();
        return ActionLibrary::Get(key);
    }
    static std::string Key(const SAction& r) { return r.name; }
};

}  // namespace Kestrow
