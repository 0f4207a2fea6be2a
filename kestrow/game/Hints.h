#pragma once
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "kestrow/game/CompanionWatch.h"

namespace Kestrow {

class HintData;
class PlayerCharacter;

// Tips that answer what the player does: each hint record fires once, the first time its
// condition holds, and is never shown again in that save. At most one is on screen, and none
// while the player is using a panel; a due tip waits for the panel to close.
class Hints : public engine::System {
public:
    static constexpr float kCheckSeconds = 0.5f;
    static constexpr const char* kEnabledKey = "hints";

    static Hints& Get();
    static void Install();
    static bool Enabled();

    const std::set<std::string>& Shown() const { return shown_; }
    // The tip on screen, or "".
    const std::string& Current() const { return current_; }
    void Dismiss();
    // Checks every condition now (what the timer does every half second).
    void Check();

    nlohmann::json ToJson() const;
    void FromJson(const nlohmann::json& j);
    void Clear();

    void OnEndFrame() override;

private:
    void FollowSavedGame();
    bool Holds(const HintData& hint, PlayerCharacter& player);
    void ShowNow(const HintData& hint);
    bool PanelInUse() const;

    std::set<std::string> shown_;
    std::set<std::string> held_;  // item ids the player has ever held
    std::vector<std::string> due_;
    std::string current_;
    float timer_ = 0;
    float last_health_ = -1;
    bool saw_inventory_ = false;
    uint64_t revision_ = 0, stored_ = 0;
    CompanionWatch watch_;
};

}  // namespace Kestrow
