#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class CraftData;
class GroupData;
class ItemData;
class PlayerCharacterCraft;

// Short words over play that answer the player's acts: "+N item" rising from the player, why
// an act cannot be done, "Saved" and the autosave mark. Its panel (content/ui/FeedbackToast.json)
// is made in the scene on first use and goes with it.
class FeedbackToast : public engine::Component {
public:
    static constexpr float kToastSeconds = 2.5f;
    static constexpr float kRiseSeconds = 1.4f;
    static constexpr int kRisers = 4;

    static void Reflect(engine::TypeBuilder& t);
    void Update() override;

    // Something entered the player's inventory: "+N title" rising above him.
    static void Gained(const ItemData* item, int quantity, engine::Vec3 world_pos);
    // A text key of content/text/, shown in the current language; {name} is replaced by the
    // pair given (English, Chinese).
    static void Say(const std::string& key, const std::string& name_en = "", const std::string& name_zh = "");
    static void NeedsTool(const GroupData* tool);
    static void CraftRefused(const PlayerCharacterCraft* craft, const CraftData* data);
    // A save the player asked for chimes and says "Saved" (unless a panel of its own says it);
    // an autosave shows only a small turning mark.
    static void Saved(bool autosave, bool say = true);

    // The texts shown now (toast first), for the console's state.
    static std::vector<std::string> Visible();

private:
    static FeedbackToast* Ensure();
    void SetText(const char* path, const std::string& en, const std::string& zh);

    struct Riser {
        engine::Vec3 world{0};
        float age = -1;
    };
    Riser risers_[kRisers];
    int next_riser_ = 0;
    float toast_left_ = 0, icon_left_ = 0;
};

}  // namespace Kestrow
