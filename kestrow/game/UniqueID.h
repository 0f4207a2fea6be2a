#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

// An object's stable identifier in the saved game: keeps a process-wide registry from uid to
// object, applies the saved hidden state at start, derives sub-identifiers for per-object
// custom values. New ids come from GenerateUniqueID (UidGen.h).
class UniqueID : public engine::Component {
public:
    std::string uid_prefix;  // put in front of generated uids of this object
    std::string unique_id;   // "" = no uid, not tracked

    static void Reflect(engine::TypeBuilder& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A random uid: length drawn from min..max-1, letters and digits, from the global generator.
    static std::string GenerateUniqueID(int min = 11, int max = 17);
    static bool HasID(std::string_view id);
    static engine::Object* GetByID(std::string_view id);
    // The id an object carries, "" when it has none.
    static std::string IdOf(const engine::Object* obj);
    // Gives the object the id, adding the component when it has none; "" clears it.
    static void SetIdOf(engine::Object* obj, const std::string& uid);
    // Authoring: clears repeated uids, then gives every empty one a new uid unseen in the list.
    static void GenerateAll(const std::vector<UniqueID*>& objs);
    static void ClearAll(const std::vector<UniqueID*>& objs);

    bool HasUID() const { return !unique_id.empty(); }
    void SetUID(const std::string& uid);
    void GenerateUID() { SetUID(uid_prefix + GenerateUniqueID()); }
    // Sets the uid without touching the registry (authoring).
    void GenerateUIDEditor() { unique_id = uid_prefix + GenerateUniqueID(); }
    // uid + "_" + tag (cached); "" without a uid.
    std::string GetSubUID(const std::string& sub_tag);
    // Drops the saved custom values of every cached sub-uid, then the cache.
    void RemoveAllSubUIDs();

    void SetCustomInt(const std::string& sub_id, int val);
    void SetCustomFloat(const std::string& sub_id, float val);
    void SetCustomString(const std::string& sub_id, const std::string& val);
    int GetCustomInt(const std::string& sub_id);
    float GetCustomFloat(const std::string& sub_id);
    std::string GetCustomString(const std::string& sub_id);
    bool HasCustomInt(const std::string& sub_id);
    bool HasCustomFloat(const std::string& sub_id);
    bool HasCustomString(const std::string& sub_id);

    // Records the hidden state in the saved game and deactivates / activates the object.
    void Hide();
    void Show();

private:
    void Register();
    void Unregister();

    std::unordered_map<std::string, std::string> sub_dict_;  // not saved
};

}  // namespace Kestrow
