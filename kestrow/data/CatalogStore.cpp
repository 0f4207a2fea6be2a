/*
 * Holds one process-wide catalog load and answers lookups by scanning it. Records compares the key
 * of the current load with the one wanted and calls ReadFolder on a mismatch; ReadFolder gathers
 * the JSON texts, CatalogReader turns them into records, and CatalogStoreInstall swaps the result
 * in. The Find and Get lookups only scan what is loaded and do not start a read, so Records,
 * Reload or UseFiles has to run before them.
 */
#include "kestrow/data/CatalogStore.h"

#include "kestrow/data/HintData.h"

#include <memory>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/data/AttributeData.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/data/BonusEffectData.h"
#include "kestrow/data/CatalogReader.h"
#include "kestrow/data/GameData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/LootData.h"
#include "kestrow/data/WeatherData.h"

namespace Kestrow {
namespace {

// view holds raw pointers into contents.records, so the two have to be replaced together.
struct Load {
    bool valid = false;
    bool from_memory = false;
    std::string key;  // root + folder read
    CatalogContents contents;
    std::vector<const DataAsset*> view;
};

struct CatalogStoreState {
    std::string root = "content";
    std::vector<std::pair<std::string, std::string>> memory_files;
    bool use_memory = false;
    Load current;
    // Contents pushed out by a later load. Records sit behind unique_ptr, so moving them here
    // leaves their addresses unchanged, and since nothing removes entries, old pointers stay good.
    std::vector<CatalogContents> retired;
};

// Built on the first call, so it is ready even for a static initializer in another source file.
CatalogStoreState& CatalogStoreS() {
    static CatalogStoreState s;
    return s;
}

// The old contents must be retired before current is overwritten, or their records would be
// destroyed while callers still point at them.
void CatalogStoreInstall(CatalogContents contents, std::string key) {
    CatalogStoreState& s = CatalogStoreS();
    if (s.current.valid) s.retired.push_back(std::move(s.current.contents));
    s.current = Load{};
    s.current.valid = true;
    s.current.key = std::move(key);
    s.current.contents = std::move(contents);
    // Same order as the records, which is what lets FindFirst return the earliest loaded match.
    for (auto& r : s.current.contents.records) s.current.view.push_back(r.get());
    // Quiet problems skip the log but remain in Problems().
    for (const ContentProblem& p : s.current.contents.problems)
        if (!p.quiet) engine::Log::Error(p.ToString());
}

// With root "content" and folder "items" the key is "content/data/items". In-memory files share
// one key for every folder, so asking for another folder does not read them again.
std::string KeyFor(const std::string& folder) {
    return CatalogStoreS().use_memory ? std::string("<memory>") : CatalogStoreS().root + "/data/" + folder;
}

void ReadFolder(const std::string& folder) {
    CatalogStoreState& s = CatalogStoreS();
    if (s.use_memory) {
        CatalogStoreInstall(CatalogReader::Read(s.memory_files), KeyFor(folder));
        return;
    }
    std::string dir = s.root + "/data" + (folder.empty() ? "" : "/" + folder);
    std::vector<std::pair<std::string, std::string>> files;
    // Read returns fresh contents, so failures to open a file are kept apart here and put ahead of
    // its problems below. One unreadable file does not stop the others from loading.
    CatalogContents unreadable;
    for (const std::string& path : CatalogReader::ListFiles(dir)) {
        std::string error;
        auto text = engine::files::ReadAll(path, &error);
        if (text)
            files.emplace_back(path, std::move(*text));
        else
            unreadable.problems.push_back({path, "", "", "cannot read: " + error});
    }
    CatalogContents contents = CatalogReader::Read(files);
    contents.problems.insert(contents.problems.begin(), unreadable.problems.begin(),
                             unreadable.problems.end());
    CatalogStoreInstall(std::move(contents), KeyFor(folder));
}

// A linear scan in load order; the dynamic_cast also accepts classes derived from T. Null when
// nothing matches or nothing is loaded.
template <class T, class Pred>
const T* FindFirst(Pred pred) {
    for (const DataAsset* r : CatalogStoreS().current.view)
        if (auto* t = dynamic_cast<const T*>(r); t && pred(*t)) return t;
    return nullptr;
}

template <class T>
std::vector<const T*> All() {
    std::vector<const T*> out;
    for (const DataAsset* r : CatalogStoreS().current.view)
        if (auto* t = dynamic_cast<const T*>(r)) out.push_back(t);
    return out;
}

}  // namespace

// The next request compares its key (root included) with the current load and reads again.
void CatalogStore::SetContentRoot(std::string dir) { CatalogStoreS().root = std::move(dir); }
const std::string& CatalogStore::ContentRoot() { return CatalogStoreS().root; }

// The reference is to the store's own list, which the next load refills. Copy the list to keep it
// across a load; the record pointers in it stay valid.
const std::vector<const DataAsset*>& CatalogStore::Records(const std::string& folder) {
    if (!CatalogStoreS().current.valid || CatalogStoreS().current.key != KeyFor(folder)) ReadFolder(folder);
    return CatalogStoreS().current.view;
}

// Makes new record objects even for an unchanged folder, so pointers taken earlier keep showing
// the old values.
void CatalogStore::Reload(const std::string& folder) { ReadFolder(folder); }

void CatalogStore::UseFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    CatalogStoreS().memory_files = files;
    CatalogStoreS().use_memory = true;
    ReadFolder("");
}

// The content root is kept; only the files and the load go. Lookups return null or empty lists
// until the next read.
void CatalogStore::Reset() {
    CatalogStoreState& s = CatalogStoreS();
    s.memory_files.clear();
    s.use_memory = false;
    if (s.current.valid) s.retired.push_back(std::move(s.current.contents));
    s.current = Load{};
}

const std::vector<ContentProblem>& CatalogStore::Problems() {
    return CatalogStoreS().current.contents.problems;
}

const GroupData* CatalogStore::FindGroup(std::string_view group_id) {
    return FindFirst<GroupData>([&](const GroupData& g) { return g.group_id == group_id; });
}
const LootData* CatalogStore::FindLoot(std::string_view name) {
    return FindFirst<LootData>([&](const LootData& l) { return l.name == name; });
}
const BonusEffectData* CatalogStore::FindBonus(std::string_view effect_id) {
    return FindFirst<BonusEffectData>([&](const BonusEffectData& b) { return b.effect_id == effect_id; });
}
const AttributeData* CatalogStore::FindAttribute(AttributeType type) {
    return FindFirst<AttributeData>([&](const AttributeData& a) { return a.type == type; });
}
std::vector<const AttributeData*> CatalogStore::GetAttributes() { return All<AttributeData>(); }
std::vector<const WeatherData*> CatalogStore::GetWeathers() { return All<WeatherData>(); }
std::vector<const BiomeData*> CatalogStore::GetBiomes() { return All<BiomeData>(); }
std::vector<const HintData*> CatalogStore::GetHints() { return All<HintData>(); }
// The predicate accepts anything, so the first GameData in load order is the one used.
const GameData* CatalogStore::GetGameData() {
    return FindFirst<GameData>([](const GameData&) { return true; });
}
const AssetData* CatalogStore::GetAssetData() {
    return FindFirst<AssetData>([](const AssetData&) { return true; });
}

}  // namespace Kestrow
