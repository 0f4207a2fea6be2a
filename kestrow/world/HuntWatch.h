#pragma once
#include "engine/core/Math.h"

namespace Kestrow {

// Where the player's hunting gear reaches: the range of every tower and the pull of every lure
// (a trap's bait among them) that is awake itself. A creature inside such a reach is kept
// awake however far the camera is, so the tower finds it, its arrows hit it, and bait draws it.
class HuntWatch {
public:
    // Slack past each reach for creatures that stroll in and out of it.
    static constexpr float kMargin = 2;

    static bool IsWatched(engine::Vec3 pos);
};

}  // namespace Kestrow
