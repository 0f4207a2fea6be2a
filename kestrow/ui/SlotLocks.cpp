/*
 * Answers and changes which inventory slots are locked, storing them as JSON in the running game's
 * companion data. Both IsLocked and SetLocked reach that data through SlotLocksOfGame, which first
 * moves over locks still in the settings store. With no game data or an empty uid, nothing counts
 * as locked and changes are dropped.
 */
#include "kestrow/ui/SlotLocks.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Settings.h"
#include "kestrow/save/PlayerData.h"

namespace Kestrow {

namespace {
using Json = nlohmann::json;
constexpr const char* kLegacyPrefix = "slot_lock.";

// The locks of the running game, with those of the settings store moved in the first time.
SaveCompanion* SlotLocksOfGame() {
    PlayerData* data = PlayerData::Get();
    if (!data) return nullptr;
    SaveCompanion& c = data->companion;
    // An existing section, even an empty one, means the move is done, so old keys are not merged
    // into it.
    if (c.Find(SlotLocks::kSection)) return &c;
    const auto keys = engine::Settings::KeysWithPrefix(kLegacyPrefix);
    if (keys.empty()) return &c;
    Json locks = Json::object();
    for (const std::string& key : keys) {
        std::string_view rest = std::string_view(key).substr(std::string_view(kLegacyPrefix).size());
        // Split at the last dot, since the uid may contain dots itself: "slot_lock.a.b.12" gives
        // uid "a.b" and slot 12.
        size_t dot = rest.rfind('.');
        int slot = -1;
        if (dot != std::string_view::npos && engine::Settings::GetInt(key, 0) == 1) {
            auto [end, ec] = std::from_chars(rest.data() + dot + 1, rest.data() + rest.size(), slot);
            // The number must use up the whole rest, so "12x" is refused, as are negative slots
            // and an empty uid.
            if (ec == std::errc() && end == rest.data() + rest.size() && slot >= 0 && dot > 0)
                locks[std::string(rest.substr(0, dot))].push_back(slot);
        }
        // Deleted even when the entry was unusable, so the next game finds no old keys to take
        // over.
        engine::Settings::DeleteKey(key);
    }
    c.Set(SlotLocks::kSection, std::move(locks));
    return &c;
}
}  // namespace

std::string SlotLocks::LegacyKey(const std::string& inventory_uid, int slot) {
    return kLegacyPrefix + inventory_uid + "." + std::to_string(slot);
}

bool SlotLocks::IsLocked(const std::string& inventory_uid, int slot) {
    const SaveCompanion* c = inventory_uid.empty() ? nullptr : SlotLocksOfGame();
    const Json* locks = c ? c->Find(kSection) : nullptr;
    if (!locks || !locks->is_object()) return false;
    auto it = locks->find(inventory_uid);
    if (it == locks->end() || !it->is_array()) return false;
    return std::any_of(it->begin(), it->end(),
                       [&](const Json& v) { return v.is_number_integer() && v.get<int64_t>() == slot; });
}

void SlotLocks::SetLocked(const std::string& inventory_uid, int slot, bool locked) {
    SaveCompanion* c = inventory_uid.empty() || slot < 0 ? nullptr : SlotLocksOfGame();
    if (!c || IsLocked(inventory_uid, slot) == locked) return;
    Json locks = c->Get<Json>(kSection, Json::object());
    if (!locks.is_object()) locks = Json::object();
    Json& list = locks[inventory_uid];
    if (!list.is_array()) list = Json::array();
    Json kept = Json::array();
    // Rebuilt without this slot, which also drops entries that are not integers. From [3, 5],
    // unlocking 3 leaves [5]; unlocking 5 then empties the list and the uid itself is erased.
    for (const Json& v : list)
        if (v.is_number_integer() && v.get<int64_t>() != slot) kept.push_back(v);
    if (locked) kept.push_back(slot);
    if (kept.empty())
        locks.erase(inventory_uid);
    else
        list = std::move(kept);
    c->Set(kSection, std::move(locks));
}

}  // namespace Kestrow
