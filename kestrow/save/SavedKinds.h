#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "kestrow/data/WorldBounds.h"
#include "kestrow/save/PlayerData.h"

namespace engine {
class Transform;
}

namespace Kestrow {

// When a scene starts, saved kinds are re-created lowest order first. The players are placed
// (and their pets moved beside them) at kPlayers, between the constructions and the rest.
namespace SavedOrder {
constexpr int kConstructions = 100;
constexpr int kPlayers = 200;
constexpr int kTrainedCharacters = 300;
constexpr int kPlants = 400;
constexpr int kSpawnedObjects = 500;
constexpr int kDroppedItems = 600;
}  // namespace SavedOrder

// A kind of world object the save keeps as records keyed by uid. Registered once, next to the
// kind (KESTROW_REGISTER_SAVED_KIND); the game's start-up and countdown passes reach every
// kind through this table and name none of them.
struct SavedKind {
    std::string name;
    int order = 0;
    // The uids of its records, in record order, taken before any is re-created.
    std::function<std::vector<std::string>(const PlayerData&)> uids;
    // Re-creates the object of one record, if it belongs to the active scene.
    std::function<void(const std::string& uid, engine::Transform* parent)> spawn;
    // Counts its records down by `hours` of game time (optional).
    std::function<void(PlayerData&, float hours, const std::string& scene)> countdown;
};

class SavedKinds {
public:
    // Adds a kind, or replaces the one of the same name.
    static void Add(SavedKind kind) {
        Remove(kind.name);
        auto& t = Table();
        auto at = std::upper_bound(t.begin(), t.end(), kind.order,
                                   [](int order, const SavedKind& k) { return order < k.order; });
        t.insert(at, std::move(kind));
    }
    static void Remove(const std::string& name) {
        std::erase_if(Table(), [&](const SavedKind& k) { return k.name == name; });
    }
    // By order; kinds of one order in the order they were added.
    static const std::vector<SavedKind>& All() { return Table(); }

    // A kind whose records are the map `records` of PlayerData, re-created by spawn(uid, parent).
    template <class R, class Spawn>
    static SavedKind Of(std::string name, int order, PlayerData::Records<R> PlayerData::*records,
                        Spawn spawn) {
        SavedKind k;
        k.name = std::move(name);
        k.order = order;
        k.uids = [records](const PlayerData& data) {
            std::vector<std::string> keys;
            keys.reserve((data.*records).Count());
            for (const auto& [uid, rec] : data.*records) keys.push_back(uid);
            return keys;
        };
        k.spawn = [records, spawn, kind = k.name](const std::string& uid, engine::Transform* parent) {
            if (OutsideTheWorld(kind, records, uid)) return;
            spawn(uid, parent);
        };
        return k;
    }

private:
    // A record of the active scene placed outside the world (a damaged or edited save) stays in
    // the save untouched and is reported; building it would break the physics and the bake.
    template <class R>
    static bool OutsideTheWorld(const std::string& kind, PlayerData::Records<R> PlayerData::*records,
                                const std::string& uid) {
        const PlayerData* data = PlayerData::Get();
        const auto* found = data ? (data->*records).Find(uid) : nullptr;
        const R* rec = found ? found->get() : nullptr;
        if (!rec || rec->scene != engine::SceneManager::ActiveSceneName()) return false;
        engine::Vec3 pos = rec->pos;
        bool rot_ok = true;
        if constexpr (requires { rec->rot; }) rot_ok = WorldBounds::IsRotation(rec->rot);
        if (WorldBounds::Contains(pos) && rot_ok) return false;
        engine::Log::Error("saved " + kind + " '" + uid + "' at " + WorldBounds::Text(pos) +
                           (rot_ok ? " lies outside the world (" + WorldBounds::Describe() + ")"
                                   : " has a rotation that is not a number") +
                           ": kept in the save, not placed");
        return true;
    }

    static std::vector<SavedKind>& Table() {
        static std::vector<SavedKind> table;
        return table;
    }
};

// Catalog lookups by id over many records that share a few ids: a small table keyed by a
// cheap mix of the id's length and a few of its bytes answers repeats with one compare
// before the catalog's hash is asked.
template <class T>
class RecentLookup {
public:
    const T* Get(const std::string& id) {
        size_t n = id.size();
        uint32_t key = 0;
        if (n > 0)
            key = static_cast<uint32_t>(n) * 0x9E3779B1u ^ static_cast<unsigned char>(id[0]) * 0x85EBCA77u ^
                  static_cast<unsigned char>(id[n / 2]) * 0xC2B2AE3Du ^
                  static_cast<unsigned char>(id[n - 1]) * 0x27D4EB2Fu ^
                  static_cast<unsigned char>(id[n / 3]) * 0x165667B1u;
        Slot& s = slots_[(key ^ (key >> 15)) & (kSize - 1)];
        if (s.used && s.id.size() == n && Same(s.id.data(), id.data(), n)) return s.found;
        s.used = true;
        s.id = id;
        s.found = T::Get(id);
        return s.found;
    }

private:
    // Ids are short: a loop the compiler inlines beats a call to memcmp per record.
    static bool Same(const char* a, const char* b, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    static constexpr size_t kSize = 256;
    struct Slot {
        std::string id;
        const T* found = nullptr;
        bool used = false;
    };
    Slot slots_[kSize];
};

// The durability countdown of records whose catalog entry (Data, found by the record's `id`)
// has durability: those it spends on lose `hours`; those of `scene` that run out are handed to
// expire(uid) once the walk is done, since expiring removes records.
template <class Data, class R, class Spends, class Expire>
void CountDownDurability(PlayerData::Records<R>& records, std::string R::*id, float hours,
                         const std::string& scene, Spends&& spends, Expire&& expire) {
    std::vector<std::string> ended;
    RecentLookup<Data> lookup;
    for (auto& [uid, rec] : records) {
        if (!rec) continue;
        const Data* data = lookup.Get((*rec).*id);
        if (!data) continue;
        if (spends(*data)) rec->durability -= hours;
        if (data->HasDurability() && rec->durability <= 0 && rec->scene == scene) ended.push_back(uid);
    }
    for (const std::string& uid : ended) expire(uid);
}

}  // namespace Kestrow

#define KESTROW_SAVED_KIND_CAT2(a, b) a##b
#define KESTROW_SAVED_KIND_CAT(a, b) KESTROW_SAVED_KIND_CAT2(a, b)
// Registers a SavedKind at start-up, from the file of the kind it describes.
#define KESTROW_REGISTER_SAVED_KIND(...)                                           \
    static const bool KESTROW_SAVED_KIND_CAT(kestrow_saved_kind_, __LINE__) = [] { \
        ::Kestrow::SavedKinds::Add(__VA_ARGS__);                                   \
        return true;                                                               \
    }()
