#include "kestrow/meta/RewardGrants.h"

#include "engine/core/Settings.h"
#include "kestrow/data/ContentCheck.h"

namespace {
// The content check counts these items as obtainable: the wheel, the calendar and the holiday
// gift hand them out by id.
const bool kRewardGrantsItemsCounted = [] {
    Kestrow::ContentCheck::RegisterItemSource("a meta-game reward", [] { return RewardGrants::Rewards(); });
    return true;
}();
}  // namespace

std::vector<std::string> RewardGrants::Rewards() {
    (void)kRewardGrantsItemsCounted;
    return {"baseball_bat", "slingshot", "bow",      "spear",  // the wheel
            "scroll_gun",   "bread",     "pokebowl", "map",    // the sign-in calendar
            "helmet_wood",  "backpack"};                       // the holiday gift
}

void RewardGrants::Grant(const std::string& item_id) {
    engine::Settings::SetString(Key(item_id), item_id);
    engine::Settings::Save();
}

bool RewardGrants::IsPending(const std::string& item_id) {
    return engine::Settings::GetString(Key(item_id)) == item_id;
}
