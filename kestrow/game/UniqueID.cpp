#include "kestrow/game/UniqueID.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "kestrow/game/UidGen.h"
#include "kestrow/save/PlayerData.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(UniqueID);

namespace {

// A scene node may give its object's uid as the node's "uid"; it lands on the object's UniqueID
// (added when there is none) before anything wakes. The handler runs after the node's components
// and overrides are read, so a UniqueID that already holds another id is a content error, never
// silently replaced: saved records refer to the id it had. The engine's loader knows no
// components of the game, so this is its one uid seam, set here at static start-up.
const bool kSceneUids = [] {
    engine::TemplateLoader::SetUidHandler([](engine::Object& o, const engine::Json& uid,
                                             engine::LoadContext& ctx) {
        const std::string value = uid.get<std::string>();
        // An empty uid in the node leaves the object as it is and adds no component.
        if (value.empty()) return;
        UniqueID* id = o.GetComponent<UniqueID>();
        if (id && !id->unique_id.empty() && id->unique_id != value) {
            ctx.Error("uid",
                      "\"" + value + "\" differs from the UniqueID's unique_id \"" + id->unique_id + "\"");
            return;
        }
        if (!id) id = o.AddComponent<UniqueID>();
        id->unique_id = value;
    });
    return true;
}();

// Built on first use, so it does not depend on the order of static start-up. An entry's reference
// can be empty, which is why lookups test it as well as the key.
std::unordered_map<std::string, engine::Ref<UniqueID>>& UniqueIDRegistry() {
    static std::unordered_map<std::string, engine::Ref<UniqueID>> registry;
    return registry;
}

}  // namespace

void UniqueID::Reflect(engine::TypeBuilder& t) {
    t.Field("uid_prefix", &UniqueID::uid_prefix);
    t.Field("unique_id", &UniqueID::unique_id);
}

// The qualified name is needed: unqualified, the call would find this member again and recurse
// without end.
std::string UniqueID::GenerateUniqueID(int min, int max) { return Kestrow::GenerateUniqueID(min, max); }

bool UniqueID::HasID(std::string_view id) {
    auto it = UniqueIDRegistry().find(std::string(id));
    return it != UniqueIDRegistry().end() && it->second;
}

std::string UniqueID::IdOf(const engine::Object* obj) {
    const UniqueID* id = obj ? obj->GetComponent<UniqueID>() : nullptr;
    return id ? id->unique_id : std::string();
}

// Goes through SetUID so that the registry follows the change. Clearing an object that has no
// component returns early instead of adding an empty one.
void UniqueID::SetIdOf(engine::Object* obj, const std::string& uid) {
    if (!obj) return;
    UniqueID* id = obj->GetComponent<UniqueID>();
    if (!id) {
        if (uid.empty()) return;
        id = obj->AddComponent<UniqueID>();
    }
    id->SetUID(uid);
}

engine::Object* UniqueID::GetByID(std::string_view id) {
    auto it = UniqueIDRegistry().find(std::string(id));
    if (it == UniqueIDRegistry().end() || !it->second) return nullptr;
    return it->second->GetObject();
}

void UniqueID::Register() {
    // A later object with the same uid takes the entry.
    if (!unique_id.empty()) UniqueIDRegistry()[unique_id] = engine::Ref<UniqueID>(this);
}

void UniqueID::Unregister() {
    // Only our own entry: destroying a duplicate must not unregister the object that took it.
    auto it = UniqueIDRegistry().find(unique_id);
    // An entry whose reference is empty belongs to no object any more, so it is removed too.
    if (it != UniqueIDRegistry().end() && (!it->second || it->second.get() == this))
        UniqueIDRegistry().erase(it);
}

void UniqueID::Awake() { Register(); }

void UniqueID::Start() {
    if (HasUID()) {
        PlayerData* data = PlayerData::Get();
        // The object was registered in Awake and deactivating does not unregister it here, so
        // GetByID can still find a hidden object and Show can bring it back.
        if (data && data->IsObjectHidden(unique_id)) GetObject()->SetActive(false);
    } else if (engine::Time::RealtimeSinceStartup() < 0.1) {
        // Logged just in the first tenth of a second of the run, so objects spawned later without
        // a uid stay silent.
        engine::Log::Warning("UID is empty on " + GetObject()->name +
                             ". Make sure to generate UIDs with Kestrow->Generate UID");
    }
}

void UniqueID::OnDestroy() { Unregister(); }

// Unregister looks the entry up by the current unique_id, so it has to run before the assignment;
// otherwise the old key would stay in the registry. The cached sub-uids begin with the old id and
// are dropped. Values already saved under them are not moved.
void UniqueID::SetUID(const std::string& uid) {
    Unregister();
    unique_id = uid;
    Register();
    sub_dict_.clear();
}

// For example, uid tree1 with tag growth gives tree1_growth. Without a uid nothing is cached, so
// the same tag resolves properly once a uid is set.
std::string UniqueID::GetSubUID(const std::string& sub_tag) {
    if (auto it = sub_dict_.find(sub_tag); it != sub_dict_.end()) return it->second;
    if (unique_id.empty()) return "";
    std::string sub = unique_id + "_" + sub_tag;
    sub_dict_[sub_tag] = sub;
    return sub;
}

// Walks the cache, so it reaches just the tags used since the uid was last set, not others that an
// earlier session may have saved. The cache is emptied even when there is no saved game.
void UniqueID::RemoveAllSubUIDs() {
    if (PlayerData* data = PlayerData::Get())
        for (const auto& [tag, sub] : sub_dict_) data->RemoveAllCustom(sub);
    sub_dict_.clear();
}

// Without a saved game the three setters drop the value, and the tag does not enter the cache
// either.
void UniqueID::SetCustomInt(const std::string& sub_id, int val) {
    if (PlayerData* d = PlayerData::Get()) d->SetCustomInt(GetSubUID(sub_id), val);
}
void UniqueID::SetCustomFloat(const std::string& sub_id, float val) {
    if (PlayerData* d = PlayerData::Get()) d->SetCustomFloat(GetSubUID(sub_id), val);
}
void UniqueID::SetCustomString(const std::string& sub_id, const std::string& val) {
    if (PlayerData* d = PlayerData::Get()) d->SetCustomString(GetSubUID(sub_id), val);
}
// The getters fall back to 0, 0.0 or an empty string without a saved game. With one, even a read
// or a Has call caches its tag, which puts that tag within reach of RemoveAllSubUIDs.
int UniqueID::GetCustomInt(const std::string& sub_id) {
    PlayerData* d = PlayerData::Get();
    return d ? d->GetCustomInt(GetSubUID(sub_id)) : 0;
}
float UniqueID::GetCustomFloat(const std::string& sub_id) {
    PlayerData* d = PlayerData::Get();
    return d ? d->GetCustomFloat(GetSubUID(sub_id)) : 0.0f;
}
std::string UniqueID::GetCustomString(const std::string& sub_id) {
    PlayerData* d = PlayerData::Get();
    return d ? d->GetCustomString(GetSubUID(sub_id)) : std::string();
}
bool UniqueID::HasCustomInt(const std::string& sub_id) {
    PlayerData* d = PlayerData::Get();
    return d && d->HasCustomInt(GetSubUID(sub_id));
}
bool UniqueID::HasCustomFloat(const std::string& sub_id) {
    PlayerData* d = PlayerData::Get();
    return d && d->HasCustomFloat(GetSubUID(sub_id));
}
bool UniqueID::HasCustomString(const std::string& sub_id) {
    PlayerData* d = PlayerData::Get();
    return d && d->HasCustomString(GetSubUID(sub_id));
}

// The record in the saved game is what Start reads to hide the object again after a reload.
// Without a saved game the object is still deactivated, but nothing is remembered.
void UniqueID::Hide() {
    if (PlayerData* d = PlayerData::Get()) d->HideObject(unique_id);
    GetObject()->SetActive(false);
}

void UniqueID::Show() {
    if (PlayerData* d = PlayerData::Get()) d->ShowObject(unique_id);
    GetObject()->SetActive(true);
}

// Both go through the registry, so a generated world's objects are found by uid at once.
void UniqueID::GenerateAll(const std::vector<UniqueID*>& objs) {
    for (UniqueID* u : objs)
        if (u) u->Unregister();
    std::unordered_set<std::string> seen;
    for (UniqueID* u : objs) {
        if (!u || u->unique_id.empty()) continue;
        if (!seen.insert(u->unique_id).second) u->unique_id.clear();
    }
    for (UniqueID* u : objs) {
        if (!u || !u->unique_id.empty()) continue;
        std::string id;
        do {
            id = GenerateUniqueID();
        } while (id.empty() || seen.count(id));
        u->unique_id = u->uid_prefix + id;
        seen.insert(id);
    }
    for (UniqueID* u : objs)
        if (u) {
            u->Register();
            u->sub_dict_.clear();
        }
}

void UniqueID::ClearAll(const std::vector<UniqueID*>& objs) {
    for (UniqueID* u : objs)
        if (u) u->SetUID("");
}

}  // namespace Kestrow
