#pragma once
#include <string>

namespace Kestrow {

// Experience on one level track (saved).
struct PlayerLevelData {
    std::string id;
    int level = 1;
    int xp = 0;
};

}  // namespace Kestrow
