#include "kestrow/meta/RewardGrants.h"

#include "engine/core/Settings.h"

void RewardGrants::Grant(const std::string& item_id) {
    engine::Settings::SetString(Key(item_id), item_id);
    engine::Settings::Save();
}

bool RewardGrants::IsPending(const std::string& item_id) {
    return engine::Settings::GetString(Key(item_id)) == item_id;
}
