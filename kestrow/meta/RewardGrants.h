#pragma once
#include <string>
#include <vector>

// Item rewards of the meta-game wait in the settings store under "character_" + item id
// (value: the id) until the crafting component hands them out at the next world start, which
// writes "0" there.
class RewardGrants {
public:
    static std::string Key(const std::string& item_id) { return "character_" + item_id; }
    static void Grant(const std::string& item_id);
    static bool IsPending(const std::string& item_id);
    // Every item id the meta-game's panels grant.
    static std::vector<std::string> Rewards();
};
