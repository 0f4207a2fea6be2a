/*
 * Reads and writes an object's id through a component on that object. The build picks one of two
 * versions: one uses UniqueID when its header is found, the other a private holder component, and
 * both answer the same calls in the same way.
 */
#include "kestrow/world/ObjectUid.h"

#include "engine/scene/Object.h"

#if __has_include("kestrow/game/UniqueID.h")
#include "kestrow/game/UniqueID.h"
#define KESTROW_WORLD_UNIQUE_ID 1
#endif

namespace Kestrow {

#ifdef KESTROW_WORLD_UNIQUE_ID
std::string ObjectUid::Get(const engine::Object* obj) {
    const UniqueID* id = obj ? obj->GetComponent<UniqueID>() : nullptr;
    return id ? id->unique_id : std::string();
}

void ObjectUid::Set(engine::Object* obj, const std::string& uid) {
    if (!obj) return;
    UniqueID* id = obj->GetComponent<UniqueID>();
    if (!id) {
        // Clearing an id that was never set must not leave an empty component behind.
        if (uid.empty()) return;
        id = obj->AddComponent<UniqueID>();
    }
    id->SetUID(uid);
}
#else
namespace {
// Holds the id until the UniqueID component exists in this build.
struct UidHolder : engine::Component {
    std::string uid;
};
}  // namespace

std::string ObjectUid::Get(const engine::Object* obj) {
    // A null object and an object without a holder both read as an empty id.
    const UidHolder* h = obj ? obj->GetComponent<UidHolder>() : nullptr;
    return h ? h->uid : std::string();
}

void ObjectUid::Set(engine::Object* obj, const std::string& uid) {
    if (!obj) return;
    UidHolder* h = obj->GetComponent<UidHolder>();
    if (!h) {
        if (uid.empty()) return;
        h = obj->AddComponent<UidHolder>();
    }
    h->uid = uid;
}
#endif

}  // namespace Kestrow
